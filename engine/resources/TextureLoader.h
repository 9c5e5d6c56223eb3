#pragma once
// Pictures loaded in the background. Worker threads read (and, with a renderer, decode) the files,
// the compressed twins where the texture cache takes them; every finished picture is handed to its
// callback on the frame thread, during the director's frame pumps (a few a frame), one completion
// per request, in the order the pictures finished. A picture that cannot be found or read logs one
// line and completes with no texture, so a count of completions still ends.
// Where the build has no threads (the browser without cross-origin isolation), the frame pump
// reads one picture per frame itself.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Texture.h"
#include "engine/resources/SearchPaths.h"
#include "engine/resources/TextureCache.h"

namespace engine {

class TextureLoader {
  public:
    using Done = std::function<void(Texture*)>;

    // No worker threads: the frame pump does their work, one picture per frame.
    static constexpr unsigned kInFramePump = ~0u;
    // Finished pictures handed to their callbacks in one frame, at most: a whole preload read
    // before its first frame would spend that frame on them. The rest follow in the next frames,
    // in order.
    static constexpr size_t kHandOversPerFrame = 8;

    // maxThreads 0: one per core this process may run on, or kInFramePump where the build has no
    // threads.
    TextureLoader(const SearchPaths& paths, TextureCache& cache, unsigned maxThreads = 0);
    ~TextureLoader();
    TextureLoader(const TextureLoader&) = delete;
    TextureLoader& operator=(const TextureLoader&) = delete;

    // The target stays alive until the delivery; if by then it has left the tree and nobody else
    // holds it, the callback is skipped. A picture already cached completes at the next frame.
    void loadAsync(const std::string& file, Node* target, Done done);

    // With a renderer, the workers decode the pixels and the texture hands them to the first
    // upload; without one (headless, never drawn) they read only the header.
    void setDecodeAhead(bool on) { decodeAhead_ = on; }
    bool decodeAhead() const { return decodeAhead_; }
    // Called on the frame thread with each texture that arrived with its pixels, before its
    // callbacks: a renderer uploads it there and then, and the pixels are freed.
    void setOnPixels(std::function<void(Texture*)> upload) { onPixels_ = std::move(upload); }

    // Reads a cached texture's pixels again on a worker, as the first load did, and leaves them
    // pending on it for its next upload, unless by then `wanted` says otherwise (it is back on the
    // GPU) or it has pixels pending. For a texture the renderer let go of, so that its next draw
    // only uploads.
    void decodeAgain(Texture* texture, std::function<bool(Texture*)> wanted);

    // Runs `task` on a worker (in the frame pump mode, in a later frame's pump), with the pictures:
    // waitIdle() waits for it too. It must not touch the tree or reference counts.
    void post(std::function<void()> task);

    // Blocks until the workers have finished every request made so far (in the frame pump mode,
    // does their work now); the deliveries still happen in the next frames (or direct deliver()s).
    void waitIdle();
    // Hands finished pictures to their callbacks, kHandOversPerFrame at most; the frame pump calls
    // it. True while finished pictures wait for a later call.
    bool deliver();

    // While files are still coming (a web page's pictures arrive while the game starts), a
    // picture not found waits for a later filesArrived() instead of failing. Once they stop
    // coming, one still missing fails as any other would.
    void setFilesComing(bool coming);
    void filesArrived();

    // Requests not yet delivered (or dropped).
    size_t pending() const { return jobs_.size(); }
    // Worker threads started so far.
    size_t threadCount() const;

  private:
    struct Waiter {
        RefPtr<Node> target;
        Done done;
    };
    struct Job {
        std::string file, path;
        std::vector<Waiter> waiters;
        RefPtr<Texture> again;  // decodeAgain's texture
        std::function<bool(Texture*)> wanted;
    };
    struct Work {
        uint64_t id;
        std::string path;
        bool decode;
        bool preferAstc;
        std::function<void()> task;        // instead of a picture
        std::optional<TextureFile> known;  // already located
    };
    struct Result {
        uint64_t id = 0;
        bool ok = false;
        bool cached = false;
        TextureFile source;
        std::optional<TexturePixels> pixels;
        std::vector<uint8_t> packedBlocks;  // an ASTC twin read ahead, as in its file
        std::string why;
    };

    void enqueue(Work work);
    void workerLoop();
    // Takes the oldest queued picture and does a worker's part of it; false when none is queued.
    bool workOne();
    void finish(Result r);
    static Result run(const Work& work);
    // False when nobody's callback ran: a dropped request or a picture read again.
    bool deliverOne(Result& r);
    void deliverAgain(Job& job, Result& r);
    void reportMissing(uint64_t id, std::string why);

    const SearchPaths& paths_;
    TextureCache& cache_;
    unsigned maxThreads_;
    bool decodeAhead_ = false;
    std::function<void(Texture*)> onPixels_;

    // Frame thread only.
    uint64_t nextId_ = 1;
    std::deque<Result> ready_;  // finished, waiting for a frame with room for their hand-over
    std::unordered_map<uint64_t, Job> jobs_;
    std::unordered_map<std::string, uint64_t> inFlight_;
    bool filesComing_ = false;
    std::vector<uint64_t> awaited_;  // requests whose file has not arrived yet, oldest first

    // Shared with the workers, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable workReady_, allDone_;
    std::deque<Work> queue_;
    std::deque<Result> finished_;
    size_t busy_ = 0;  // queued or being worked on
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
