#pragma once
// Takes the settings store's writes off the frame thread. The frame hands over the whole new
// text; one thread writes, flushes and renames the texts in the order they came, and a text that
// arrives while an older one still waits replaces it (the newest wins, so a burst of saves costs
// one write). drain() returns once everything handed over is on disk.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class SettingsWriter {
  public:
    struct Write {
        std::string text;
        std::vector<std::string> keys;  // the keys whose change it carries, for the log
    };
    struct Outcome {
        bool ok = false;
        std::string why;
        std::vector<std::string> keys;
    };
    // Runs on the writer thread; fills in the outcome's ok and why.
    using WriteFn = std::function<Outcome(const Write&)>;

    explicit SettingsWriter(WriteFn write);
    ~SettingsWriter();  // drains first
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    void post(Write write);
    void drain();
    // The outcomes of the writes finished since the last call, oldest first.
    std::vector<Outcome> takeOutcomes();

  private:
    void loop();

    WriteFn write_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<Write> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    std::vector<Outcome> outcomes_;
    std::thread thread_;
};

}  // namespace engine
