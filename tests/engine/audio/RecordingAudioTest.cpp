/*
 * Drives an Audio implementation that logs its requests as text, and the global audio() accessor
 * that hands out such a recorder until another player is set. The tests send requests and compare
 * three views of them: the current music and volume state, the list of looping effects, and the
 * ordered request log. drainEffects() and the log buffer's drain() empty what they return, so the
 * order of the checks matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/RecordingAudio.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using Strings = std::vector<std::string>;

TEST(RecordingAudioTest, MusicStateFollowsTheRequests) {
    struct Step {
        std::function<void(Audio&)> request;
        const char* music;
        const char* state;
    };
    RecordingAudio a;
    const std::vector<Step> steps = {
        // The launch pauses before any track exists: nothing to pause.
        {[](Audio& x) { x.pauseMusic(); }, "", "stopped"},
        {[](Audio& x) { x.resumeMusic(); }, "", "stopped"},
        {[](Audio& x) { x.playMusic("stagemainback.mp3", true); }, "stagemainback.mp3", "playing"},
        {[](Audio& x) { x.pauseMusic(); }, "stagemainback.mp3", "paused"},
        // A new scene's track plays even though the old one was paused.
        {[](Audio& x) { x.playMusic("stagemapback.mp3", true); }, "stagemapback.mp3", "playing"},
        {[](Audio& x) { x.pauseMusic(); }, "stagemapback.mp3", "paused"},
        {[](Audio& x) { x.resumeMusic(); }, "stagemapback.mp3", "playing"},
        {[](Audio& x) { x.stopMusic(); }, "stagemapback.mp3", "stopped"},
        {[](Audio& x) { x.resumeMusic(); }, "stagemapback.mp3", "stopped"},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // One recorder runs through all the steps, so each expected row depends on the rows before
        // it.
        steps[i].request(a);
        EXPECT_EQ(a.music(), steps[i].music);
        EXPECT_EQ(a.musicState(), steps[i].state);
        EXPECT_EQ(a.isMusicPlaying(), std::string(steps[i].state) == "playing");
    }
    // Requests that change nothing are logged too: nine steps leave nine entries, including the
    // pause and resume made before any track.
    EXPECT_EQ(a.requests().size(), steps.size());
    EXPECT_EQ(a.requests()[2], "playMusic stagemainback.mp3 loop");
}

TEST(RecordingAudioTest, EffectsAreRecordedDrainedAndLoopsTracked) {
    RecordingAudio a;
    unsigned click = a.playEffect("button.mp3");
    unsigned bees = a.playEffect("getMifeng.wav", true);
    unsigned dryer = a.playEffect("chuifengji.mp3", true);
    EXPECT_NE(click, 0u);
    EXPECT_NE(bees, click);
    EXPECT_NE(dryer, bees);
    EXPECT_EQ(a.drainEffects(), (Strings{"button.mp3", "getMifeng.wav", "chuifengji.mp3"}));
    // Draining clears the list of started effects but not the loops, which the next check still
    // finds.
    EXPECT_TRUE(a.drainEffects().empty());
    EXPECT_EQ(a.loopingEffects(), (Strings{"getMifeng.wav", "chuifengji.mp3"}));

    a.stopEffect(bees);
    a.stopEffect(click);  // long over: harmless
    EXPECT_EQ(a.loopingEffects(), (Strings{"chuifengji.mp3"}));
    a.pauseAllEffects();
    a.playEffect("button.mp3");
    // Stopping drops the loops, but the button effect started just before it stays in the list
    // until it is drained.
    a.stopAllEffects();
    EXPECT_TRUE(a.loopingEffects().empty());
    EXPECT_EQ(a.drainEffects(), (Strings{"button.mp3"}));

    const std::string b = std::to_string(bees), c = std::to_string(click);
    // Handles count up by one, so the second button effect gets the dryer's handle plus one.
    // Stopping the finished click is logged although it stops nothing.
    EXPECT_EQ(a.requests(),
              (Strings{"playEffect button.mp3 -> " + c, "playEffect getMifeng.wav loop -> " + b,
                       "playEffect chuifengji.mp3 loop -> " + std::to_string(dryer),
                       "stopEffect " + b, "stopEffect " + c, "pauseAllEffects",
                       "playEffect button.mp3 -> " + std::to_string(dryer + 1), "stopAllEffects"}));
}

TEST(RecordingAudioTest, VolumesAreClampedAndRecorded) {
    RecordingAudio a;
    EXPECT_EQ(a.musicVolume(), 1.0f);
    a.setMusicVolume(0.5f);
    // The log holds the value after clamping: 3 is recorded as 1, and the NaN below as 0.
    a.setEffectsVolume(3);
    a.setMusicVolume(std::nanf(""));
    EXPECT_EQ(a.musicVolume(), 0.0f);
    EXPECT_EQ(a.effectsVolume(), 1.0f);
    EXPECT_EQ(a.requests(),
              (Strings{"setMusicVolume 0.5", "setEffectsVolume 1", "setMusicVolume 0"}));
}

TEST(RecordingAudioTest, WithAResolverMissingSoundsPlayNothing) {
    // An empty path from the resolver means the sound does not exist.
    RecordingAudio a([](const std::string& name) {
        return name == "button.mp3" ? "/res/UI/button.mp3" : std::string();
    });
    // Empties the shared buffer first, so the two lines counted at the end come from the missing
    // effect and the missing track.
    LogBuffer::shared().drain();
    EXPECT_EQ(a.playEffect("nothere.mp3", true), 0u);
    a.playMusic("nothere.mp3", true);
    EXPECT_FALSE(a.isMusicPlaying());
    EXPECT_NE(a.playEffect("button.mp3"), 0u);
    EXPECT_EQ(a.drainEffects(), (Strings{"button.mp3"}));
    EXPECT_TRUE(a.loopingEffects().empty());
    EXPECT_EQ(LogBuffer::shared().drain().size(), 2u);
}

TEST(AudioTest, SilentRecorderAnswersUntilAPlayerIsInstalled) {
    Audio& fallback = audio();
    EXPECT_NE(dynamic_cast<RecordingAudio*>(&fallback), nullptr);
    RecordingAudio mine;
    setAudio(&mine);
    audio().playEffect("button.mp3");
    EXPECT_EQ(mine.drainEffects(), (Strings{"button.mp3"}));
    // The accessor refers to a local object, so it must be reset before that object goes out of
    // scope.
    setAudio(nullptr);
    EXPECT_EQ(&audio(), &fallback);
}

}  // namespace
}  // namespace engine
