/*
 * Carries posted texts through a single waiting slot to a background thread that calls the write
 * function. post() fills the slot and wakes loop(), which empties it, writes with the mutex
 * released and queues the outcome for takeOutcomes(). One mutex guards the slot, the flags and the
 * outcomes.
 */
#include "engine/settings/SettingsWriter.h"

#include <algorithm>

namespace engine {

SettingsWriter::SettingsWriter(WriteFn write) : write_(std::move(write)) {
    thread_ = std::thread([this] { loop(); });
}

SettingsWriter::~SettingsWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SettingsWriter::post(Write write) {
    {
        std::lock_guard lock(mutex_);
        if (pending_) {
            // The older text never reaches the disk; its keys are in the newer one.
            for (std::string& key : pending_->keys)
                if (std::find(write.keys.begin(), write.keys.end(), key) == write.keys.end())
                    write.keys.push_back(std::move(key));
        }
        pending_ = std::move(write);
    }
    wake_.notify_one();
}

void SettingsWriter::drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

std::vector<SettingsWriter::Outcome> SettingsWriter::takeOutcomes() {
    std::lock_guard lock(mutex_);
    std::vector<Outcome> out;
    out.swap(outcomes_);
    return out;
}

void SettingsWriter::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // What is pending is written before the thread ends.
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_)
            return;
        Write write = std::move(*pending_);
        // A moved-from optional still holds a value, so without the reset the loop would write
        // again.
        pending_.reset();
        // Set under the same lock that empties the slot, so drain() cannot take the writer for
        // idle while a write runs.
        busy_ = true;
        lock.unlock();
        Outcome outcome = write_(write);
        outcome.keys = std::move(write.keys);
        lock.lock();
        busy_ = false;
        outcomes_.push_back(std::move(outcome));
        if (!pending_)
            idle_.notify_all();
    }
}

}  // namespace engine
