/*
 * Drives picture loading from the request to the callback, with worker threads and without. A
 * request enters through loadAsync, waitIdle lets the reading finish, and a director frame then
 * runs the callbacks; settle() joins the last two steps. Callbacks made by record() append to
 * deliveries, noting the thread and frame number they saw. Loader and tests look at one shared
 * cache, so a test can check both what a callback received and what remained stored.
 */
#include "engine/resources/TextureLoader.h"

#include <set>
#include <thread>

#include "ResourceFixture.h"

namespace engine::testing {
namespace {

// The loading scene's 28 requests, as far as their count and spread over folders go.
std::vector<std::string> twentyEightNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= 28; ++i)
        names.push_back("pic" + std::to_string(i) + ".png");
    return names;
}

class TextureLoaderTest : public ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        paths.setRoot(root);
        paths.setSearchPaths({"main", "stage1", "UI"});
    }
    void TearDown() override {
        // The loader goes first, while the scene, the director and the deliveries its callbacks
        // write to still exist.
        loader.reset();
        ResourceTest::TearDown();
    }
    // Zero leaves the number of threads to the loader. Inside the fixture this name hides the
    // engine's free function make, which therefore has to be written engine::make here.
    TextureLoader& make(unsigned threads = 0) {
        loader = std::make_unique<TextureLoader>(paths, cache, threads);
        return *loader;
    }
    // Every worker done, then the frame that delivers.
    void settle() {
        loader->waitIdle();
        // One frame hands over at most kHandOversPerFrame results, so a test with many requests
        // needs several rounds.
        director().frame(1.0 / 60);
    }

    // What a callback saw at the moment it ran; name is empty when the load gave no texture.
    struct Delivery {
        std::string name;
        std::thread::id thread;
        uint64_t frame;
    };
    TextureLoader::Done record() {
        // The callback keeps a pointer to the fixture, so it must not run after the fixture is
        // gone.
        return [this](Texture* t) {
            deliveries.push_back(
                {t ? t->name() : "", std::this_thread::get_id(), director().frameCount()});
        };
    }

    SearchPaths paths;
    TextureCache cache{paths};
    std::unique_ptr<TextureLoader> loader;
    std::vector<Delivery> deliveries;
};

TEST_F(TextureLoaderTest, EveryPictureCompletesOnceOnTheFrameThreadDuringAFrame) {
    const char* folders[] = {"main", "stage1", "UI"};
    auto names = twentyEightNames();
    // The pictures go round the three folders in turn and differ in width, from 8 to 35.
    for (size_t i = 0; i < names.size(); ++i)
        writePicture(std::string(folders[i % 3]) + "/" + names[i], 8 + int(i), 4);
    make().setDecodeAhead(true);
    auto layer = Layer::create();
    scene->addChild(layer);
    for (const auto& n : names)
        loader->loadAsync(n, layer.get(), record());

    loader->waitIdle();
    // Waiting alone must not run callbacks, even though the reading is finished.
    EXPECT_TRUE(deliveries.empty()) << "delivered outside a frame";
    // All 28 are read: the frames hand them over a few at a time, so none of them stalls.
    uint64_t first = director().frameCount();
    const size_t perFrame = TextureLoader::kHandOversPerFrame;
    // Division rounded up: at 5 a frame, 28 pictures would need (28 + 4) / 5 = 6 frames.
    const uint64_t frames = (names.size() + perFrame - 1) / perFrame;
    for (uint64_t i = 0; i < frames; ++i) {
        director().frame(1.0 / 60);
        // The minimum covers the last frame, which may have fewer results left than the limit.
        EXPECT_EQ(deliveries.size(), std::min(names.size(), size_t(i + 1) * perFrame));
    }

    ASSERT_EQ(deliveries.size(), 28u);
    std::set<std::string> seen;
    for (size_t i = 0; i < deliveries.size(); ++i) {
        const Delivery& d = deliveries[i];
        EXPECT_EQ(d.thread, std::this_thread::get_id());
        // The frame counter still shows its old value while callbacks run, so the first group
        // carries the number read before the loop.
        EXPECT_EQ(d.frame, first + i / perFrame);
        seen.insert(d.name);
    }
    // Workers may finish in any order, so names are compared as a set; with 28 deliveries and 28
    // different names none can have come twice.
    EXPECT_EQ(seen, std::set<std::string>(names.begin(), names.end()));
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
    EXPECT_LE(loader->threadCount(), size_t(std::max(1u, std::thread::hardware_concurrency())));
    EXPECT_EQ(loader->pending(), 0u);

    // One more frame shows that nothing is delivered a second time.
    director().frame(1.0 / 60);
    EXPECT_EQ(deliveries.size(), 28u);
    EXPECT_EQ(logCount(), 0u);
}

TEST_F(TextureLoaderTest, AMissingPictureLogsOnceAndStillCompletesWithoutATexture) {
    auto names = twentyEightNames();
    // Index 16, which is pic17.png, is left without a file.
    for (size_t i = 0; i < names.size(); ++i)
        if (i != 16)
            writePicture("main/" + names[i], 4, 4);
    make();
    auto layer = Layer::create();
    scene->addChild(layer);
    int count = 0, empty = 0;
    for (const auto& n : names)
        loader->loadAsync(n, layer.get(), [&](Texture* t) {
            ++count;
            empty += !t;
        });
    // No callback runs inside loadAsync, not even for the picture that cannot be found.
    EXPECT_EQ(count, 0);
    // Five frames are enough for 28 only if at least 6 are handed over in each, since 5 * 5 = 25;
    // a lower limit needs more rounds here.
    for (int i = 0; i < 5; ++i)
        settle();
    EXPECT_EQ(count, 28);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(logLines({names[16], "not found"}), 1);
    EXPECT_EQ(logCount(), 1u);
}

TEST_F(TextureLoaderTest, AnUnreadablePictureLogsOnceAndCompletesWithoutATexture) {
    writePicture("main/good.png", 4, 4);
    writeBytes("main/text.png", "no picture here");
    writeBytes("main/empty.png", "");
    std::string cut = writePicture("main/cut.png", 64, 64);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    // Decoding ahead makes the loader read the body too, so the cut file fails during the load and
    // not at drawing time.
    make().setDecodeAhead(true);
    for (const char* f : {"text.png", "empty.png", "cut.png", "good.png"})
        loader->loadAsync(f, nullptr, record());
    settle();
    std::multiset<std::string> got;
    for (const Delivery& d : deliveries)
        got.insert(d.name);
    // A multiset ignores the order in which workers finish but still counts the three empty names.
    EXPECT_EQ(got, (std::multiset<std::string>{"", "", "", "good.png"}));
    EXPECT_EQ(logLines({"text.png", "not a PNG"}), 1);
    EXPECT_EQ(logLines({"empty.png", "empty"}), 1);
    EXPECT_EQ(logLines({"cut.png", "truncated"}), 1);
    EXPECT_EQ(logCount(), 3u);
    // The cut file has a readable header, yet after its failed decode no texture may stay in the
    // cache.
    EXPECT_EQ(cache.find("cut.png"), nullptr);
}

TEST_F(TextureLoaderTest, CompletionsComeInTheOrderThePicturesFinished) {
    // The big picture is asked for first but takes far longer to decode than the small one.
    writePicture("main/big.png", testPicture(2048, 2048), 1);
    writePicture("main/small.png", 2, 2);
    // Two workers are needed: a single one would finish the big picture before starting the small
    // one.
    make(2).setDecodeAhead(true);
    loader->loadAsync("big.png", nullptr, record());
    loader->loadAsync("small.png", nullptr, record());
    // Both results wait for the same frame, so their order shows who finished first and not who
    // was asked for first.
    settle();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].name, "small.png");
    EXPECT_EQ(deliveries[1].name, "big.png");
}

TEST_F(TextureLoaderTest, DecodeAheadHandsThePixelsToTheTextureHeadlessReadsTheHeaderOnly) {
    Image pic = testPicture(16, 9);
    writePicture("UI/a.png", pic);
    writePicture("UI/b.png", pic);
    make();
    loader->setDecodeAhead(true);
    loader->loadAsync("a.png", nullptr, nullptr);
    // The setting is taken at the time of the request: switching it off here, with a.png possibly
    // still unread, must not change how a.png is loaded.
    loader->setDecodeAhead(false);
    loader->loadAsync("b.png", nullptr, nullptr);
    settle();

    Texture* a = cache.find("a.png");
    Texture* b = cache.find("b.png");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->hasPendingPixels());
    EXPECT_FALSE(b->hasPendingPixels());
    EXPECT_EQ(b->width(), 16);
    EXPECT_EQ(b->height(), 9);
    EXPECT_EQ(std::get<Image>(a->takePixels()).rgba, pic.rgba);
    // Taking the pixels empties the texture's store, so it no longer reports any as pending.
    EXPECT_FALSE(a->hasPendingPixels());
    // b's pixels come from the file on demand.
    EXPECT_EQ(std::get<Image>(b->takePixels()).rgba, pic.rgba);
}

TEST_F(TextureLoaderTest, APictureOfOneColourDecodesToOnePixelAndKeepsItsSize) {
    Image shade{40, 30, {}};
    // 1200 equal pixels, partly transparent, so the single pixel left must keep its alpha as well.
    for (int i = 0; i < 40 * 30; ++i)
        shade.rgba.insert(shade.rgba.end(), {0, 0, 0, 128});
    Image almost = shade;
    // One differing byte at the very end means the comparison has to cover the whole picture
    // before it may shrink it.
    almost.rgba[almost.rgba.size() - 1] = 127;  // the last pixel differs
    writePicture("UI/shade.png", shade);
    writePicture("UI/almost.png", almost);
    make();
    loader->setDecodeAhead(true);
    loader->loadAsync("shade.png", nullptr, nullptr);
    loader->loadAsync("almost.png", nullptr, nullptr);
    settle();
    Texture* t = cache.find("shade.png");
    ASSERT_TRUE(t && t->hasPendingPixels());
    // The texture keeps reporting 40 by 30 for layout, although the image it hands out is 1 by 1.
    EXPECT_EQ(t->width(), 40);
    EXPECT_EQ(t->height(), 30);
    Image one = std::get<Image>(t->takePixels());
    EXPECT_EQ(one.width, 1);
    EXPECT_EQ(one.height, 1);
    EXPECT_EQ(one.rgba, (std::vector<uint8_t>{0, 0, 0, 128}));
    EXPECT_EQ(std::get<Image>(cache.find("almost.png")->takePixels()).rgba, almost.rgba);
}

TEST_F(TextureLoaderTest, DecodingAgainLeavesThePixelsPendingUnlessTheTextureIsBackInUse) {
    Image pic = testPicture(16, 9);
    writePicture("UI/a.png", pic);
    writePicture("UI/b.png", pic);
    make();
    loader->setDecodeAhead(true);
    loader->loadAsync("a.png", nullptr, nullptr);
    loader->loadAsync("b.png", nullptr, nullptr);
    settle();
    Texture* a = cache.find("a.png");
    Texture* b = cache.find("b.png");
    ASSERT_TRUE(a && b);
    a->takePixels();  // uploaded, then let go of by the renderer
    b->takePixels();
    // The function answers whether the new pixels are still wanted; true lets them become pending
    // on the texture.
    loader->decodeAgain(a, [](Texture*) { return true; });
    loader->decodeAgain(b, [](Texture*) { return false; });  // drawn again meanwhile
    // A texture not made from a file has nothing to read again.
    auto label = engine::make<Texture>("label:1", 1, 1, nullptr);
    // The answer is true here as well, so only the lack of a file can keep this texture without
    // pixels.
    loader->decodeAgain(label.get(), [](Texture*) { return true; });
    // The result is not put on the texture before a frame has run, just as with a first load.
    EXPECT_FALSE(a->hasPendingPixels());
    settle();
    ASSERT_TRUE(a->hasPendingPixels());
    EXPECT_EQ(std::get<Image>(a->takePixels()).rgba, pic.rgba);
    EXPECT_FALSE(b->hasPendingPixels());
    EXPECT_FALSE(label->hasPendingPixels());
    EXPECT_EQ(loader->pending(), 0u);
}

TEST_F(TextureLoaderTest, RepeatedAndCachedRequestsEachCompleteWithTheSameTexture) {
    writePicture("main/a.png", 4, 4);
    make().setDecodeAhead(true);
    std::vector<Texture*> got;
    auto keep = [&](Texture* t) { got.push_back(t); };
    loader->loadAsync("a.png", nullptr, keep);
    // The same name twice in a row gives two callbacks, although there is one file and one
    // texture.
    loader->loadAsync("a.png", nullptr, keep);
    settle();
    ASSERT_EQ(got.size(), 2u);

    // Already cached: still not inside the call, but at the next frame.
    loader->loadAsync("a.png", nullptr, keep);
    EXPECT_EQ(got.size(), 2u);
    // No waiting is needed, since a cached picture leaves nothing to read.
    director().frame(1.0 / 60);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(got[1], got[2]);
    EXPECT_EQ(got[0], cache.find("a.png"));
}

TEST_F(TextureLoaderTest, ATargetThatLeftTheTreeAndWasReleasedGetsNoCallback) {
    writePicture("main/a.png", 4, 4);
    make();
    auto gone = Layer::create();
    auto held = Layer::create();
    auto inTree = Layer::create();
    scene->addChild(gone);
    scene->addChild(held);
    scene->addChild(inTree);
    std::vector<std::string> called;
    loader->loadAsync("a.png", gone.get(), [&](Texture*) { called.push_back("gone"); });
    loader->loadAsync("a.png", held.get(), [&](Texture*) { called.push_back("held"); });
    loader->loadAsync("a.png", inTree.get(), [&](Texture*) { called.push_back("inTree"); });
    gone->removeFromParent();
    gone = nullptr;  // the loader's reference is now the only one
    // This layer is out of the tree too, but the local variable still holds it, so its callback
    // must run. Only a target that is both out of the tree and held by nobody but the loader is
    // skipped.
    held->removeFromParent();
    settle();
    EXPECT_EQ(called, (std::vector<std::string>{"held", "inTree"}));
    // The picture is cached all the same.
    EXPECT_TRUE(cache.find("a.png"));
}

TEST_F(TextureLoaderTest, ACallbackMayStartTheNextLoad) {
    writePicture("main/a.png", 4, 4);
    writePicture("main/b.png", 4, 4);
    make();
    loader->loadAsync("a.png", nullptr, [&](Texture* t) {
        // Thread and frame do not matter in this test and are filled with placeholders.
        deliveries.push_back({t->name(), {}, 0});
        // A request made while results are being handed over must neither disturb that loop nor
        // get lost.
        loader->loadAsync("b.png", nullptr, record());
    });
    settle();
    // The first round delivers a.png and thereby asks for b.png; the second delivers b.png.
    settle();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].name, "b.png");
}

TEST_F(TextureLoaderTest, DeliveriesSurviveADirectorReset) {
    writePicture("main/a.png", 4, 4);
    make();
    loader->loadAsync("a.png", nullptr, record());
    // The first result is now ready but not delivered, so it has to outlast the reset below.
    loader->waitIdle();
    director().reset();  // forgets every frame pump
    // This request has to hook the loader into the frames again, after which the older result
    // comes through as well.
    loader->loadAsync("a.png", nullptr, record());
    settle();
    EXPECT_EQ(deliveries.size(), 2u);
}

TEST_F(TextureLoaderTest, ShutdownWithLoadsOutstandingJoinsCleanly) {
    writePicture("main/big.png", testPicture(1024, 1024), 1);
    make(2).setDecodeAhead(true);
    auto layer = Layer::create();
    scene->addChild(layer);
    // Twenty requests for one slow picture and ten for others leave the loader with repeated and
    // separate work when it is destroyed.
    for (int i = 0; i < 20; ++i)
        loader->loadAsync("big.png", layer.get(), record());
    for (int i = 0; i < 10; ++i)
        writePicture("main/p" + std::to_string(i) + ".png", 64, 64);
    for (int i = 0; i < 10; ++i)
        loader->loadAsync("p" + std::to_string(i) + ".png", layer.get(), record());
    loader.reset();
    // A frame after the loader's end must find no pump or callback that still points to it.
    director().frame(1.0 / 60);
    EXPECT_TRUE(deliveries.empty());
    // The loader must have released its hold on the target for the undelivered requests, or the
    // layer would leak.
    EXPECT_EQ(layer->referenceCount(), 2);  // ours and the scene's
}

TEST_F(TextureLoaderTest, WithoutThreadsTheFramePumpReadsOnePictureAFrameInRequestOrder) {
    for (const char* n : {"a", "b", "c"})
        writePicture(std::string("main/") + n + ".png", 4, 4);
    writeBytes("main/bad.png", "no picture here");
    make(TextureLoader::kInFramePump).setDecodeAhead(true);
    auto layer = Layer::create();
    scene->addChild(layer);
    for (const char* n : {"a.png", "bad.png", "b.png", "c.png"})
        loader->loadAsync(n, layer.get(), record());
    EXPECT_TRUE(deliveries.empty()) << "read inside the request";

    // Without threads a picture is read and delivered in the same frame, so the results carry
    // consecutive frame numbers from this one on.
    uint64_t first = director().frameCount();
    // Four pictures need four frames; the fifth would expose a repeated delivery.
    for (int i = 0; i < 5; ++i)
        director().frame(1.0 / 60);
    // The broken picture takes its frame too, and completes with no texture.
    ASSERT_EQ(deliveries.size(), 4u);
    const std::pair<const char*, uint64_t> expected[] = {
        {"a.png", first}, {"", first + 1}, {"b.png", first + 2}, {"c.png", first + 3}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(deliveries[i].name, expected[i].first);
        EXPECT_EQ(deliveries[i].frame, expected[i].second);
        EXPECT_EQ(deliveries[i].thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(cache.find("c.png")->hasPendingPixels());
    EXPECT_EQ(logLines({"bad.png", "not a PNG"}), 1);
    EXPECT_EQ(loader->threadCount(), 0u);
}

// A web page's pictures arrive while the game starts: one asked for before its file came waits
// for it (a second request for it joins the first), and one that never comes fails once the
// files stop coming.
TEST_F(TextureLoaderTest, APictureAskedForBeforeItsFileCameWaitsForIt) {
    writePicture("main/a.png", 4, 4);
    // While files are still coming, a name that is not found is put aside and not reported as a
    // failure.
    make(TextureLoader::kInFramePump).setFilesComing(true);
    for (const char* n : {"late.png", "a.png", "late.png", "never.png"})
        loader->loadAsync(n, nullptr, record());
    // Waiting for idle has to return although late.png and never.png are still open; otherwise
    // this would hang.
    settle();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].name, "a.png");

    writePicture("stage1/late.png", 4, 4);
    // Writing the file is not enough: this call makes the loader look again for the names it put
    // aside.
    loader->filesArrived();
    settle();
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[1].name, "late.png");
    EXPECT_EQ(deliveries[2].name, "late.png");
    // Only never.png is left, as both requests for late.png are done.
    EXPECT_EQ(loader->pending(), 1u);

    // With no more files to hope for, what is still waiting now fails with a null texture and its
    // one log line.
    loader->setFilesComing(false);
    settle();
    ASSERT_EQ(deliveries.size(), 4u);
    EXPECT_EQ(deliveries[3].name, "");
    EXPECT_EQ(logLines({"never.png", "not found"}), 1);
    EXPECT_EQ(loader->pending(), 0u);
}

TEST_F(TextureLoaderTest, WithoutThreadsWaitingForIdleDoesTheWorkInsteadOfBlocking) {
    writePicture("main/a.png", 4, 4);
    writePicture("main/b.png", 4, 4);
    make(TextureLoader::kInFramePump);
    loader->loadAsync("a.png", nullptr, record());
    loader->loadAsync("b.png", nullptr, record());
    // The wait reads both files at once, not one a frame as the pump would, so a single frame
    // delivers the two.
    settle();
    EXPECT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(loader->pending(), 0u);
}

}  // namespace
}  // namespace engine::testing
