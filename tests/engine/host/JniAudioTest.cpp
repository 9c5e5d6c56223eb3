// The sound backend over a real JVM: a Java player that records what it is asked.
#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/host/JniAudio.h"
#include "tests/engine/host/JvmFixture.h"

namespace engine {
namespace {

// Creates Java players through JNI and hands them to JniAudio. The probe notes each call as a line
// of text, kept for the class and not for one player, so tests first empty it with calls() to drop
// what came before.
class JniAudioTest : public JvmTest {
  protected:
    // Returns a local reference that the caller must delete. With throwing set, the player's
    // methods note the call and then throw.
    static jobject newProbe(bool throwing) {
        jclass cls = mainEnv->FindClass("meadow/test/AudioProbe");
        jobject probe = mainEnv->NewObject(cls, mainEnv->GetMethodID(cls, "<init>", "(Z)V"),
                                           jboolean(throwing));
        mainEnv->DeleteLocalRef(cls);
        return probe;
    }
    static jobject newObject(const char* className) {
        jclass cls = mainEnv->FindClass(className);
        // Allocates without running a constructor, so it works for a class whatever its
        // constructors take.
        jobject obj = mainEnv->AllocObject(cls);
        mainEnv->DeleteLocalRef(cls);
        return obj;
    }
    // The player with the resolver below; the test keeps no reference of its own, so only the
    // backend's keeps the player alive.
    static std::unique_ptr<JniAudio> adoptProbe(bool throwing) {
        jobject probe = newProbe(throwing);
        // An empty path means the sound was not found; other names get a prefix, which the
        // expected lines show.
        auto audio = JniAudio::adopt(mainEnv, probe, [](const std::string& name) {
            return name == "gone.mp3" ? std::string() : "/res/" + name;
        });
        mainEnv->DeleteLocalRef(probe);
        collectGarbage();
        return audio;
    }
    static void collectGarbage() {
        jclass system = mainEnv->FindClass("java/lang/System");
        // A request to the JVM, not a guarantee that anything is collected.
        mainEnv->CallStaticVoidMethod(system, mainEnv->GetStaticMethodID(system, "gc", "()V"));
        EXPECT_FALSE(mainEnv->ExceptionCheck());
        mainEnv->DeleteLocalRef(system);
    }
    // Takes the lines noted since the last call and leaves none behind. An empty text gives an
    // empty vector, and a final newline adds no blank entry.
    static std::vector<std::string> calls() {
        jclass cls = mainEnv->FindClass("meadow/test/AudioProbe");
        auto text = static_cast<jstring>(mainEnv->CallStaticObjectMethod(
            cls, mainEnv->GetStaticMethodID(cls, "drain", "()Ljava/lang/String;")));
        EXPECT_FALSE(mainEnv->ExceptionCheck());
        const char* chars = mainEnv->GetStringUTFChars(text, nullptr);
        std::vector<std::string> out;
        std::istringstream lines(chars);
        for (std::string line; std::getline(lines, line);)
            out.push_back(line);
        // The characters must be released while the string reference is still valid; the stream
        // has its own copy of them.
        mainEnv->ReleaseStringUTFChars(text, chars);
        mainEnv->DeleteLocalRef(text);
        mainEnv->DeleteLocalRef(cls);
        return out;
    }
};

using Calls = std::vector<std::string>;

// Every request of the audio interface, what the Java side must receive for it, and what the game
// gets back from a player that works.
struct Request {
    const char* name;
    // Requests without a result return 0 through the comma operator, so that all fit one
    // signature.
    std::function<unsigned(Audio&)> make;
    // Empty when the backend settles the request itself without calling Java.
    Calls received;
    // Effects expect 7, the id the probe hands out for each sound.
    unsigned answer = 0;
};

// Rows run in order on one player, and the order counts: the track is stopped before the last row
// asks whether music is playing, so 0 is expected there. Volumes are clamped to 0..1 before they
// reach Java, so 1.5 arrives as 1.0 and -2 as 0.0. Pausing or resuming id 0 makes no call at all.
const std::vector<Request>& requests() {
    static const std::vector<Request> table = {
        {"looping track",
         [](Audio& a) { return a.playMusic("back.mp3", true), 0u; },
         {"playMusic /res/back.mp3 loop"}},
        {"track once",
         [](Audio& a) { return a.playMusic("back.mp3", false), 0u; },
         {"playMusic /res/back.mp3"}},
        {"pause track", [](Audio& a) { return a.pauseMusic(), 0u; }, {"pauseMusic"}},
        {"resume track", [](Audio& a) { return a.resumeMusic(), 0u; }, {"resumeMusic"}},
        {"stop track", [](Audio& a) { return a.stopMusic(), 0u; }, {"stopMusic"}},
        {"looping effect",
         [](Audio& a) { return a.playEffect("buzz.wav", true); },
         {"playEffect /res/buzz.wav loop"},
         7},
        {"effect once",
         [](Audio& a) { return a.playEffect("button.mp3"); },
         {"playEffect /res/button.mp3"},
         7},
        {"preload effect",
         [](Audio& a) { return a.preloadEffect("buzz.wav"), 0u; },
         {"preloadEffect /res/buzz.wav"}},
        {"stop effect", [](Audio& a) { return a.stopEffect(7), 0u; }, {"stopEffect 7"}},
        {"pause effect", [](Audio& a) { return a.pauseEffect(7), 0u; }, {"pauseEffect 7"}},
        {"resume effect", [](Audio& a) { return a.resumeEffect(7), 0u; }, {"resumeEffect 7"}},
        {"pause no effect", [](Audio& a) { return a.pauseEffect(0), 0u; }, {}},
        {"resume no effect", [](Audio& a) { return a.resumeEffect(0), 0u; }, {}},
        {"music volume",
         [](Audio& a) { return a.setMusicVolume(0.25f), 0u; },
         {"setMusicVolume 0.25"}},
        {"music volume too loud",
         [](Audio& a) { return a.setMusicVolume(1.5f), 0u; },
         {"setMusicVolume 1.0"}},
        {"effects volume below silence",
         [](Audio& a) { return a.setEffectsVolume(-2), 0u; },
         {"setEffectsVolume 0.0"}},
        {"pause effects", [](Audio& a) { return a.pauseAllEffects(), 0u; }, {"pauseAllEffects"}},
        {"resume effects", [](Audio& a) { return a.resumeAllEffects(), 0u; }, {"resumeAllEffects"}},
        {"stop effects", [](Audio& a) { return a.stopAllEffects(), 0u; }, {"stopAllEffects"}},
        {"music playing",
         [](Audio& a) { return unsigned(a.isMusicPlaying()); },
         {"isMusicPlaying"}},
    };
    return table;
}

TEST_F(JniAudioTest, EveryRequestReachesTheJavaPlayerWithItsPathAndLoopFlag) {
    auto audio = adoptProbe(false);
    ASSERT_NE(audio, nullptr);
    calls();
    // The JVM's own output is captured because its JNI checks, when on, print WARNING for misuse
    // such as too many local references.
    std::string out = jvmOutputDuring([&] {
        for (const Request& r : requests()) {
            SCOPED_TRACE(r.name);
            EXPECT_EQ(r.make(*audio), r.answer);
            EXPECT_EQ(calls(), r.received);
        }
        // Many calls from one native frame: a leaked local reference per path would pile up.
        for (int i = 0; i < 100; ++i)
            audio->playEffect("button.mp3");
    });
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    // The table's lines were taken row by row, so only the hundred calls of the loop remain.
    EXPECT_EQ(calls().size(), 100u);
    EXPECT_TRUE(LogBuffer::shared().drain().empty());
}

TEST_F(JniAudioTest, MusicStateAndEffectIdsComeFromTheJavaPlayer) {
    auto audio = adoptProbe(false);
    ASSERT_NE(audio, nullptr);
    audio->playMusic("back.mp3", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());

    struct Id {
        jint given;
        unsigned seen;
    };
    // A negative id from Java must become 0; a plain conversion of -3 to unsigned would give
    // 4294967293, which looks like a real sound.
    for (Id id : {Id{42, 42}, Id{0, 0}, Id{-3, 0}}) {
        jobject player = newProbe(false);
        jclass cls = mainEnv->GetObjectClass(player);
        mainEnv->SetIntField(player, mainEnv->GetFieldID(cls, "nextId", "I"), id.given);
        // No resolver is given here, and the effect must still reach the player.
        auto mine = JniAudio::adopt(mainEnv, player, nullptr);
        mainEnv->DeleteLocalRef(cls);
        mainEnv->DeleteLocalRef(player);
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->playEffect("x.wav"), id.seen) << id.given;
    }
    // Drops the lines of the players above, so the check below sees the effect of stopEffect(0)
    // alone.
    calls();
    audio->stopEffect(0);
    EXPECT_TRUE(calls().empty()) << "id 0 is no sound";
}

// A missing effect makes no Java call and answers 0. A missing track still stops the music, so the
// old track does not play on in its place. Each costs one log line.
TEST_F(JniAudioTest, SoundNotFoundIsNotPassedOnButStopsTheTrack) {
    auto audio = adoptProbe(false);
    ASSERT_NE(audio, nullptr);
    calls();
    EXPECT_EQ(audio->playEffect("gone.mp3", true), 0u);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(LogBuffer::shared().drain().size(), 1u);
    audio->playMusic("gone.mp3", true);
    EXPECT_EQ(calls(), Calls{"stopMusic"});
    EXPECT_EQ(LogBuffer::shared().drain().size(), 1u);
}

TEST_F(JniAudioTest, ThrowingPlayerCostsOneLogLinePerCall) {
    auto audio = adoptProbe(true);
    ASSERT_NE(audio, nullptr);
    calls();
    std::string out = jvmOutputDuring([&] {
        for (const Request& r : requests()) {
            SCOPED_TRACE(r.name);
            // Even an effect that would have answered 7 gives 0 once the player has thrown.
            EXPECT_EQ(r.make(*audio), 0u);
            // Checked before calls(), which makes JNI calls of its own that are not allowed while
            // an exception is pending.
            EXPECT_FALSE(mainEnv->ExceptionCheck());
            // The probe notes the call before it throws, so the expected lines are the same as for
            // a working player.
            EXPECT_EQ(calls(), r.received);
            // A request that reaches the player costs one line; one that asks nothing, none.
            auto lines = LogBuffer::shared().drain();
            ASSERT_EQ(lines.size(), r.received.size());
            if (!lines.empty())
                EXPECT_NE(lines[0].find("java.lang.IllegalStateException: no sound for"),
                          std::string::npos)
                    << lines[0];
        }
    });
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
}

TEST_F(JniAudioTest, PlayerWithoutTheWholeContractIsRefused) {
    std::string out = jvmOutputDuring([&] {
        // The cases are a class with part of the methods, one with none of them, and the empty
        // name for a null player.
        for (const char* cls : {"meadow/test/PartialAudioProbe", "java/lang/Object", ""}) {
            SCOPED_TRACE(cls);
            jobject player = *cls ? newObject(cls) : nullptr;
            EXPECT_EQ(JniAudio::adopt(mainEnv, player, nullptr), nullptr);
            // A failed method lookup leaves a Java exception pending, which adopt() has to clear
            // before it returns null.
            EXPECT_FALSE(mainEnv->ExceptionCheck());
            // One line for each refusal, however many methods are absent.
            EXPECT_EQ(LogBuffer::shared().drain().size(), 1u);
            if (player)
                mainEnv->DeleteLocalRef(player);
        }
    });
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
}

}  // namespace
}  // namespace engine
