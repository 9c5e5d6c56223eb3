#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeAll(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        file = dir / "settings";
        LogBuffer::shared().drain();
    }

    std::vector<std::string> logLines() { return LogBuffer::shared().drain(); }

    // What a healthy earlier run leaves behind.
    std::string savedFile() {
        SettingsStore s;
        s.open(dir);
        s.setInt("Stage1State", 1);
        s.setInt("Stage2State", 3);
        s.setBool("VoiceState", false);
        logLines();
        return readAll(file);
    }

    testsupport::TempDir temp{"mc-settings"};
    fs::path dir = temp.path(), file;
};

TEST_F(SettingsStoreTest, EveryWriteIsOnDiskForTheNextRun) {
    SettingsStore first;
    first.open(dir.string());
    EXPECT_FALSE(fs::exists(file)) << "opening alone writes nothing";
    first.setInt("Stage1State", 1);
    first.setInt("Low", INT_MIN);
    first.setInt("High", INT_MAX);
    first.setBool("VoiceState", false);
    first.setBool("VoiceState", true);  // overwrites, and may change type too:
    first.setBool("Low", true);

    // No flush or close: a second store reading now is a restart after a crash.
    SettingsStore second;
    second.open(dir.string());
    EXPECT_EQ(second.values(), first.values());
    EXPECT_EQ(second.getInt("Stage1State", 0), 1);
    EXPECT_EQ(second.getInt("High", 0), INT_MAX);
    EXPECT_TRUE(second.getBool("VoiceState", false));
    EXPECT_TRUE(second.getBool("Low", false));
    EXPECT_EQ(second.getInt("Low", -7), -7) << "a bool is not an int";
    EXPECT_EQ(second.getInt("Stage5State", 0), 0);
    EXPECT_TRUE(second.getBool("Missing", true));

    EXPECT_FALSE(fs::exists(dir / "settings.tmp"));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SettingsStoreTest, MissingFolderIsCreated) {
    SettingsStore s;
    s.open((dir / "a" / "b").string());
    s.setInt("Stage3State", 1);
    SettingsStore again;
    again.open((dir / "a" / "b").string());
    EXPECT_EQ(again.getInt("Stage3State", 0), 1);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SettingsStoreTest, StaleTemporaryFromACrashIsIgnoredAndReplaced) {
    savedFile();
    writeAll(dir / "settings.tmp", "meadow-clinic-settings 1\nStage1State=in");
    SettingsStore s;
    s.open(dir.string());
    EXPECT_EQ(s.getInt("Stage2State", 0), 3);
    s.setInt("Stage4State", 2);
    EXPECT_FALSE(fs::exists(dir / "settings.tmp"));
    EXPECT_TRUE(logLines().empty());
}

// Each of these gives the defaults, one log line, and keeps the bad file, byte for byte.
TEST_F(SettingsStoreTest, UnreadableFileIsKeptAsideAndDefaultsUsed) {
    std::string good = savedFile();
    std::string flipped = good;
    flipped[flipped.find("int:3") + 4] = '2';  // a value changed behind the checksum's back
    std::string badLine = "meadow-clinic-settings 1\nStage1State=int:x\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"cut after an entry", good.substr(0, good.find("Stage2State"))},
        {"cut inside the end line", good.substr(0, good.size() - 3)},
        {"missing last newline", good.substr(0, good.size() - 1)},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"value changed", flipped},
        {"trailing junk", good + "x"},
        {"header only", "meadow-clinic-settings 1\n"},
        {"another version", "meadow-clinic-settings 2\nend 00000000\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeAll(file, text);

        SettingsStore s;
        s.open(dir.string());
        EXPECT_TRUE(s.values().empty());
        EXPECT_EQ(logLines().size(), 1u);
        EXPECT_EQ(readAll(dir / "settings.corrupt-1"), text);

        s.setInt("Stage1State", 1);
        EXPECT_EQ(readAll(dir / "settings.corrupt-1"), text) << "never overwritten";
        SettingsStore again;
        again.open(dir.string());
        EXPECT_EQ(again.getInt("Stage1State", 0), 1);
        EXPECT_TRUE(logLines().empty());
    }
}

TEST_F(SettingsStoreTest, BadEntriesBehindAGoodChecksumAreRefused) {
    // A file another writer made: the hash matches but the entries do not hold.
    auto signedFile = [](const std::string& body) {
        std::string text = "meadow-clinic-settings 1\n" + body;
        uint32_t h = 2166136261u;
        for (unsigned char c : text)
            h = (h ^ c) * 16777619u;
        char buf[16];
        std::snprintf(buf, sizeof buf, "end %08x\n", h);
        return text + buf;
    };
    {
        SettingsStore s;
        s.open(dir.string());
        s.setInt("Stage1State", 1);
        ASSERT_EQ(readAll(file), signedFile("Stage1State=int:1\n")) << "signs as the store does";
    }
    for (const char* body :
         {"Stage1State=int:x\n", "Stage1State=int:99999999999\n", "A=int:1\nA=int:2\n",
          "Voice=bool:yes\n", "=int:1\n", "NoValue\n", "Two words=int:1\n", "\n"}) {
        SCOPED_TRACE(body);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeAll(file, signedFile(body));
        SettingsStore s;
        s.open(dir.string());
        EXPECT_TRUE(s.values().empty());
        EXPECT_EQ(logLines().size(), 1u);
        EXPECT_TRUE(fs::exists(dir / "settings.corrupt-1"));
    }
}

TEST_F(SettingsStoreTest, SecondBadFileDoesNotReplaceTheFirst) {
    writeAll(file, "junk one");
    SettingsStore s;
    s.open(dir.string());
    writeAll(file, "junk two");
    s.open(dir.string());
    EXPECT_EQ(readAll(dir / "settings.corrupt-1"), "junk one");
    EXPECT_EQ(readAll(dir / "settings.corrupt-2"), "junk two");
}

TEST_F(SettingsStoreTest, DirectoryInPlaceOfTheFileIsMovedAside) {
    fs::create_directories(file / "inner");
    SettingsStore s;
    s.open(dir.string());
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_TRUE(fs::is_directory(dir / "settings.corrupt-1" / "inner"));
    s.setBool("VoiceState", false);
    SettingsStore again;
    again.open(dir.string());
    EXPECT_FALSE(again.getBool("VoiceState", true));
}

TEST_F(SettingsStoreTest, UnwritableFolderKeepsValuesInMemoryAndLogsEachFailure) {
    // A folder below a plain file can be neither made nor written, even by root.
    writeAll(dir / "plain", "x");
    SettingsStore s;
    s.open((dir / "plain" / "data").string());
    EXPECT_EQ(logLines().size(), 1u);
    s.setInt("Stage1State", 1);
    s.setBool("VoiceState", false);
    EXPECT_EQ(s.getInt("Stage1State", 0), 1);
    EXPECT_FALSE(s.getBool("VoiceState", true));
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Stage1State kept in memory"), std::string::npos) << lines[0];
}

TEST_F(SettingsStoreTest, FailedRenameLeavesTheOldFileWhole) {
    std::string good = savedFile();
    // A directory where the temporary goes makes the write fail before the rename.
    fs::create_directories(dir / "settings.tmp");
    SettingsStore s;
    s.open(dir.string());
    s.setInt("Stage2State", 1);
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_EQ(readAll(file), good);
    EXPECT_EQ(s.getInt("Stage2State", 0), 1);
}

TEST_F(SettingsStoreTest, KeysTheFileCannotHoldAreRefused) {
    SettingsStore s;
    s.open(dir.string());
    s.setInt("Good", 1);
    for (std::string key :
         {std::string(), std::string("a=b"), std::string("a b"), std::string("a\nb=int:3"),
          std::string("tab\there"), std::string("nul\0x", 5), std::string(129, 'k'),
          std::string("\xc3\xa9")}) {
        s.setInt(key, 5);
        s.setBool(key, true);
    }
    EXPECT_EQ(s.values().size(), 1u);
    auto lines = logLines();
    EXPECT_EQ(lines.size(), 16u);
    for (const auto& line : lines)
        EXPECT_EQ(line.find('\n'), std::string::npos);
    SettingsStore again;
    again.open(dir.string());
    EXPECT_EQ(again.values(), s.values());
    EXPECT_TRUE(logLines().empty());
    EXPECT_TRUE(SettingsStore::isValidKey(std::string(128, 'k')));
    EXPECT_TRUE(SettingsStore::isValidKey("getM&X.v2-_[1]"));
}

TEST_F(SettingsStoreTest, TheSavedHookRunsOnlyAfterASaveReachedTheFile) {
    SettingsStore s;
    std::vector<std::string> seen;
    s.setSavedHook([&] { seen.push_back(readAll(file)); });
    s.setInt("Memory", 1);  // not opened yet
    s.open(dir.string());
    s.setInt("Stage1State", 1);
    s.setInt("bad key", 2);
    ASSERT_EQ(seen.size(), 1u);
    SettingsStore reader;
    reader.open(dir.string());
    EXPECT_EQ(reader.getInt("Stage1State", 0), 1) << "the hook saw the file before it was whole";
    EXPECT_EQ(seen[0], readAll(file));

    fs::create_directories(dir / "settings.tmp");
    s.setInt("Stage2State", 1);
    EXPECT_EQ(seen.size(), 1u) << "a failed save is not a save";
}

TEST_F(SettingsStoreTest, InMemoryUntilOpened) {
    SettingsStore s;
    s.setInt("Stage1State", 1);
    EXPECT_EQ(s.getInt("Stage1State", 0), 1);
    EXPECT_TRUE(s.path().empty());
    EXPECT_TRUE(logLines().empty());
}

}  // namespace
}  // namespace engine
