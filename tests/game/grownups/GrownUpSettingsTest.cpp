// The corner's settings: read from a fresh store and from a file written before they existed, the
// volumes reaching the player, stored as they are set, and the fresh start.
#include <algorithm>

#include "engine/settings/SettingsStore.h"
#include "game/grownups/GrownUpSettings.h"
#include "tests/game/GameFixture.h"

namespace game::testing {
namespace {

using Stored = std::vector<host::SettingOverride>;

// Starts the title with chosen stored values and checks that the settings agree in the places that
// hold them: the globals, the store, the player and the snapshot of the globals. Loading is tested
// from store to globals and player, the setters in the other direction, and the fresh start by
// what it clears and what it leaves. The player's requests are kept as text lines, so a volume
// that was set but not passed on is noticed.
class GrownUpSettingsTest : public GameTest {
  protected:
    // Looks for the whole line, so the number must be written just as the player logs it: 0.5 is
    // found, 0.50 is not.
    bool requested(const std::string& line) const {
        const auto& r = audio.requests();
        return std::find(r.begin(), r.end(), line) != r.end();
    }
};

// What the store holds before the start, and what must come of it. Volumes are in percent.
struct LoadCase {
    const char* name;
    Stored stored;
    int music, effects;
    bool gentle, shelfRight;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class GrownUpSettingsLoadTest : public GrownUpSettingsTest,
                                public ::testing::WithParamInterface<LoadCase> {};

TEST_P(GrownUpSettingsLoadTest, TheStoreGivesTheGlobalsAndThePlayerItsVolumes) {
    const LoadCase& c = GetParam();
    bootToTitle(c.stored);
    EXPECT_EQ(m_nMusicVolume, c.music);
    EXPECT_EQ(m_nEffectsVolume, c.effects);
    EXPECT_EQ(m_bGentleGames, c.gentle);
    EXPECT_EQ(m_bShelfRight, c.shelfRight);
    // The player takes a fraction where the setting is a percentage. The cast comes before the
    // division, since in whole numbers 25 / 100 would be 0.
    EXPECT_FLOAT_EQ(audio.musicVolume(), float(c.music) / 100);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), float(c.effects) / 100);
    const nlohmann::json g = globalsSnapshot();
    EXPECT_EQ(g["m_nMusicVolume"], c.music);
    EXPECT_EQ(g["m_nEffectsVolume"], c.effects);
    EXPECT_EQ(g["m_bGentleGames"], c.gentle);
    EXPECT_EQ(g["m_bShelfRight"], c.shelfRight);
}

// The usable volumes are 0, 25, 50, 75 and 100. A stored 60 becomes 50, 500 stops at 100 and -5 at
// 0, while the number 1 is no boolean and leaves GentleGames false.
INSTANTIATE_TEST_SUITE_P(
    Stores, GrownUpSettingsLoadTest,
    ::testing::Values(
        LoadCase{"fresh", {}, 100, 100, false, false},
        // A file of today's keys only: nothing of the corner changes.
        LoadCase{"today's file",
                 {{"Stage1State", 1}, {"Stage2State", 3}, {"VoiceState", false}},
                 100,
                 100,
                 false,
                 false},
        LoadCase{"all set",
                 {{"MusicVolume", 25},
                  {"EffectsVolume", 0},
                  {"GentleGames", true},
                  {"ShelfRight", true}},
                 25,
                 0,
                 true,
                 true},
        // Hand-edited values fall to the step below, and a key of the wrong type is its default.
        LoadCase{"odd values",
                 {{"MusicVolume", 60}, {"EffectsVolume", 500}, {"GentleGames", 1}},
                 50,
                 100,
                 false,
                 false},
        LoadCase{"below zero", {{"MusicVolume", -5}}, 0, 100, false, false}),
    [](const auto& info) {
        // GoogleTest wants only letters, digits and underscores here, so "today's file" becomes
        // "today_s_file".
        std::string n = info.param.name;
        std::replace_if(
            n.begin(), n.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return n;
    });

TEST_F(GrownUpSettingsTest, TheSoundSwitchStillPausesTheTrackWhateverTheVolume) {
    // The switch and the volume are separate: the paused track still gets its 0.75, ready for when
    // the sound is switched on again.
    bootToTitle({{"VoiceState", false}, {"MusicVolume", 75}});
    EXPECT_EQ(audio.musicState(), "paused");
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.75f);
}

TEST_F(GrownUpSettingsTest, EachSetterStoresItsKeyAndTheVolumesReachThePlayer) {
    bootToTitle();
    setMusicVolume(50);
    setEffectsVolume(25);
    setGentleGames(true);
    setShelfRight(true);
    EXPECT_TRUE(requested("setMusicVolume 0.5"));
    EXPECT_TRUE(requested("setEffectsVolume 0.25"));
    const engine::SettingsStore& s = engine::settings();
    // The default is a value no setter stores, so a key that was never written fails here. The
    // booleans are read with the opposite default for the same reason.
    EXPECT_EQ(s.getInt("MusicVolume", -1), 50);
    EXPECT_EQ(s.getInt("EffectsVolume", -1), 25);
    EXPECT_TRUE(s.getBool("GentleGames", false));
    EXPECT_TRUE(s.getBool("ShelfRight", false));
}

TEST_F(GrownUpSettingsTest, TheVolumeButtonGoesRoundItsFiveSteps) {
    std::vector<int> seen;
    int v = 100;
    // Six presses from 100 pass the wrap to 0 twice, at the first and at the last.
    for (int i = 0; i < 6; ++i)
        seen.push_back(v = nextVolume(v));
    EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75, 100, 0}));
}

TEST_F(GrownUpSettingsTest, AFreshStartZeroesTheStageStatesAndNothingElse) {
    bootToTitle({{"Stage1State", 1},
                 {"Stage2State", 3},
                 {"Stage5State", 1},
                 {"VoiceState", false},
                 {"MusicVolume", 25},
                 {"GentleGames", true}});
    // Takes out the lines logged while starting, so the count at the end covers the fresh start
    // alone.
    logLines();
    freshStart();
    const engine::SettingsStore& s = engine::settings();
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(stageState(n), 0) << n;
        // Stages 3 and 4 had no key before. With -1 as the default, a 0 shows that the fresh start
        // wrote all five keys and not just those it found.
        EXPECT_EQ(s.getInt(stageStateKey(n), -1), 0) << n;
    }
    EXPECT_FALSE(s.getBool("VoiceState", true));
    EXPECT_EQ(s.getInt("MusicVolume", -1), 25);
    EXPECT_TRUE(s.getBool("GentleGames", false));
    EXPECT_FALSE(m_bVoiceOpen);
    const auto lines = logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("fresh start") != l.npos; }),
              1);
}

}  // namespace
}  // namespace game::testing
