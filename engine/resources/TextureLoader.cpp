#include "engine/resources/TextureLoader.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/resources/AstcFile.h"

namespace engine {

namespace {

// Compressed blocks wait in memory for their texture's first draw, which may be long after the
// preload; packed as in their file they take about a tenth of the room. A damaged stream shows
// then, as it would when read on demand.
Texture::Source unpackOnce(const std::string& file, const std::string& path,
                           std::vector<uint8_t> packed) {
    auto held = std::make_shared<const std::vector<uint8_t>>(std::move(packed));
    return [file, path, held]() -> TexturePixels {
        AstcImage img;
        std::string why;
        if (!decodeAstcFile(held->data(), held->size(), img, why)) {
            log("picture \"%s\" (%s): %s", file.c_str(), path.c_str(), why.c_str());
            return Image{};
        }
        return img;
    };
}

// A picture of one colour throughout (a shade over the whole window) samples the same from a single
// pixel: the GPU holds that pixel alone, while the texture keeps its size for whoever lays it out.
void shrinkIfOneColour(TexturePixels& px) {
    auto* img = std::get_if<Image>(&px);
    if (!img || img->empty() || img->rgba.size() < 8)
        return;
    const uint8_t* p = img->rgba.data();
    for (size_t i = 4; i < img->rgba.size(); i += 4)
        if (std::memcmp(p, p + i, 4) != 0)
            return;
    img->rgba.resize(4);
    img->rgba.shrink_to_fit();
    img->width = img->height = 1;
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
unsigned defaultWorkers() {
    return TextureLoader::kInFramePump;
}
#else
// One per core the process is allowed, which a container or a pinned process has fewer of than
// the machine.
unsigned defaultWorkers() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}
#endif

}  // namespace

TextureLoader::TextureLoader(const SearchPaths& paths, TextureCache& cache, unsigned maxThreads)
    : paths_(paths), cache_(cache), maxThreads_(maxThreads) {
    if (maxThreads_ == 0)
        maxThreads_ = defaultWorkers();
}

TextureLoader::~TextureLoader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    workReady_.notify_all();
    for (std::thread& t : threads_)
        t.join();
    director().removeFramePump(this);
}

size_t TextureLoader::threadCount() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void TextureLoader::loadAsync(const std::string& file, Node* target, Done done) {
    // Registered afresh each time: a director reset forgets its pumps.
    director().removeFramePump(this);
    director().addFramePump(this, [this] { deliver(); });

    Waiter waiter{RefPtr<Node>(target), std::move(done)};
    if (auto it = inFlight_.find(file); it != inFlight_.end()) {
        jobs_[it->second].waiters.push_back(std::move(waiter));
        return;
    }
    uint64_t id = nextId_++;
    Job& job = jobs_[id];
    job.file = file;
    job.waiters.push_back(std::move(waiter));

    if (cache_.find(file)) {
        // Nothing to read, but the completion still waits for a frame, in line with the others.
        Result r;
        r.id = id;
        r.ok = r.cached = true;
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(r));
        return;
    }
    std::string why;
    job.path = paths_.find(file, why);
    if (job.path.empty() && !filesComing_) {
        reportMissing(id, std::move(why));
        return;
    }
    inFlight_[file] = id;
    if (job.path.empty())
        awaited_.push_back(id);
    else
        enqueue({id, job.path, decodeAhead_, cache_.compressed(), nullptr, std::nullopt});
}

// Reported with the others, in a frame, so that whoever counts completions gets this one.
void TextureLoader::reportMissing(uint64_t id, std::string why) {
    Result r;
    r.id = id;
    r.why = std::move(why);
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(r));
}

void TextureLoader::setFilesComing(bool coming) {
    filesComing_ = coming;
    if (!coming)
        filesArrived();
}

void TextureLoader::filesArrived() {
    std::vector<uint64_t> still;
    for (uint64_t id : awaited_) {
        Job& job = jobs_[id];
        std::string why;
        job.path = paths_.find(job.file, why);
        if (!job.path.empty())
            enqueue({id, job.path, decodeAhead_, cache_.compressed(), nullptr, std::nullopt});
        else if (filesComing_)
            still.push_back(id);
        else
            reportMissing(id, std::move(why));
    }
    awaited_ = std::move(still);
}

void TextureLoader::decodeAgain(Texture* texture, std::function<bool(Texture*)> wanted) {
    const TextureFile* file = cache_.fileOf(texture);
    if (!file || texture->hasPendingPixels())
        return;
    director().removeFramePump(this);
    director().addFramePump(this, [this] { deliver(); });
    uint64_t id = nextId_++;
    Job& job = jobs_[id];
    job.file = texture->name();
    job.path = file->path;
    job.again = RefPtr<Texture>(texture);
    job.wanted = std::move(wanted);
    enqueue({id, file->path, true, file->astc, nullptr, *file});
}

void TextureLoader::post(std::function<void()> task) {
    director().removeFramePump(this);
    director().addFramePump(this, [this] { deliver(); });
    // Id 0 is no request's, so its result is dropped at delivery.
    enqueue({0, {}, false, false, std::move(task), std::nullopt});
}

void TextureLoader::enqueue(Work work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        ++busy_;
        // Never more workers than cores, nor more than there are pictures waiting.
        if (maxThreads_ != kInFramePump && threads_.size() < maxThreads_ && threads_.size() < busy_)
            threads_.emplace_back([this] { workerLoop(); });
    }
    workReady_.notify_one();
}

void TextureLoader::workerLoop() {
    for (;;) {
        Work work;
        {
            std::unique_lock lock(mutex_);
            workReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        finish(run(work));
    }
}

void TextureLoader::finish(Result r) {
    {
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(r));
        --busy_;
    }
    allDone_.notify_all();
}

// Runs on a worker: no logging, no reference counts, nothing of the tree.
TextureLoader::Result TextureLoader::run(const Work& work) {
    Result r;
    r.id = work.id;
    if (work.task) {
        work.task();
        return r;
    }
    try {
        if (work.known) {
            r.source = *work.known;
            r.ok = true;
        } else {
            r.ok = locateTexture(work.path, work.preferAstc, r.source, r.why);
        }
        if (r.ok && work.decode && r.source.astc) {
            r.ok = readAstcPacked(r.source.path, r.packedBlocks, r.why);
        } else if (r.ok && work.decode) {
            TexturePixels px;
            r.ok = readTexturePixels(r.source, px, r.why);
            if (r.ok) {
                shrinkIfOneColour(px);
                r.pixels = std::move(px);
            }
        }
    } catch (const std::exception& e) {
        r.ok = false;
        r.why = std::string("cannot load (") + e.what() + ")";
    }
    return r;
}

bool TextureLoader::workOne() {
    Work work;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty())
            return false;
        work = std::move(queue_.front());
        queue_.pop_front();
    }
    finish(run(work));
    return true;
}

void TextureLoader::waitIdle() {
    if (maxThreads_ == kInFramePump) {
        while (workOne()) {
        }
        return;
    }
    std::unique_lock lock(mutex_);
    allDone_.wait(lock, [this] { return busy_ == 0; });
}

bool TextureLoader::deliver() {
    // One picture a frame keeps the frames coming while a whole scene's pictures are read.
    if (maxThreads_ == kInFramePump)
        workOne();
    {
        std::lock_guard lock(mutex_);
        std::move(finished_.begin(), finished_.end(), std::back_inserter(ready_));
        finished_.clear();
    }
    size_t handedOver = 0;
    while (!ready_.empty() && handedOver < kHandOversPerFrame) {
        Result r = std::move(ready_.front());
        ready_.pop_front();
        handedOver += deliverOne(r);
    }
    return !ready_.empty();
}

bool TextureLoader::deliverOne(Result& r) {
    auto it = jobs_.find(r.id);
    if (it == jobs_.end())
        return false;
    Job job = std::move(it->second);
    jobs_.erase(it);
    if (job.again) {
        deliverAgain(job, r);
        return false;
    }
    if (auto f = inFlight_.find(job.file); f != inFlight_.end() && f->second == r.id)
        inFlight_.erase(f);

    RefPtr<Texture> texture;
    if (!r.ok) {
        if (job.path.empty())
            log("picture \"%s\": %s", job.file.c_str(), r.why.c_str());
        else
            log("picture \"%s\" (%s): %s", job.file.c_str(), job.path.c_str(), r.why.c_str());
    } else {
        texture = RefPtr<Texture>(cache_.find(job.file));
        if (!texture && r.cached) {
            // The cache was emptied since the request; read it again now.
            texture = cache_.texture(job.file);
        } else if (!texture) {
            texture = cache_.insert(job.file, r.source);
            // Only a texture made here can take the pixels: one made earlier may already be on
            // the GPU, and pending pixels on it would just sit in memory.
            if (r.pixels)
                texture->setPendingPixels(std::move(*r.pixels));
            else if (!r.packedBlocks.empty())
                texture->setPendingBlocks(
                    unpackOnce(job.file, r.source.path, std::move(r.packedBlocks)));
            if (texture->hasPendingPixels() && onPixels_)
                onPixels_(texture.get());
        }
    }
    for (Waiter& w : job.waiters) {
        // Our reference is the last one and the node is out of the tree: nobody is waiting.
        if (w.target && w.target->referenceCount() == 1 && !w.target->isRunning())
            continue;
        if (w.done)
            w.done(texture.get());
    }
    return true;
}

void TextureLoader::deliverAgain(Job& job, Result& r) {
    Texture* texture = job.again.get();
    if (!r.ok) {
        log("picture \"%s\" (%s): %s", job.file.c_str(), job.path.c_str(), r.why.c_str());
        return;
    }
    if (texture->hasPendingPixels() || (job.wanted && !job.wanted(texture)))
        return;
    if (r.pixels)
        texture->setPendingPixels(std::move(*r.pixels));
    else if (!r.packedBlocks.empty())
        texture->setPendingBlocks(unpackOnce(job.file, r.source.path, std::move(r.packedBlocks)));
}

}  // namespace engine
