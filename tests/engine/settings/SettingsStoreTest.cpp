/*
 * Runs the settings store against a real temporary folder and checks what reaches the disk, what
 * is read back or set aside, and what is logged. The shared log is emptied before each test and
 * reading it removes its lines, so a count covers what happened since the last look. A save may
 * still be running after a set returns, so drain() or the store's destructor comes before a look
 * at the disk. A store that claims a folder owns it until it is destroyed or opens another; later
 * ones read but do not save, so the order and lifetime of stores matter.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/settings/SettingsFile.h"
#include "engine/settings/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a comparison of contents alone does
// not tell a missing file from an empty one.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole file. The unnamed stream is closed at the end of the statement, so the text
// is there for the next reader when this returns.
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
        // This store is destroyed on return and gives the folder up, so the first store a test
        // opens afterwards can own it.
        SettingsStore s;
        s.open(dir);
        s.setInt("Stage1State", 1);
        s.setInt("Stage2State", 3);
        s.setBool("VoiceState", false);
        s.drain();
        logLines();
        return readAll(file);
    }

    // The file as the next start reads it, without taking the folder's lock.
    std::map<std::string, SettingsStore::Value> onDisk() {
        std::string why;
        auto values = settingsfile::decode(readAll(file), why);
        EXPECT_TRUE(values) << why;
        // A text that does not decode has already failed the test; the empty map lets it go on
        // without reaching into a missing result.
        return values ? *values : std::map<std::string, SettingsStore::Value>{};
    }

    // Files the store left in its folder besides the settings and the lock.
    std::vector<std::string> leftovers() {
        // Directory order is unspecified, so tests compare this list with no name or a single one.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path() != file && e.path().filename() != "settings.lock")
                names.push_back(e.path().filename().string());
        return names;
    }

    // Must stay above dir, whose initialiser calls temp.path(): members are initialised in the
    // order they are declared.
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
    // Low turns from the int INT_MIN into a bool, so getInt on it must later give its fallback,
    // -7, and not a converted value.
    first.setBool("Low", true);
    first.drain();

    // No close: a second store reading now is a restart after a crash.
    EXPECT_EQ(onDisk(), first.values());
    SettingsStore second;
    // The first store still owns the folder, so this one reads the file but cannot save. That is
    // the single log line counted at the end.
    second.open(dir.string());
    EXPECT_EQ(second.values(), first.values());
    EXPECT_EQ(second.getInt("Stage1State", 0), 1);
    EXPECT_EQ(second.getInt("High", 0), INT_MAX);
    EXPECT_TRUE(second.getBool("VoiceState", false));
    EXPECT_TRUE(second.getBool("Low", false));
    EXPECT_EQ(second.getInt("Low", -7), -7) << "a bool is not an int";
    EXPECT_EQ(second.getInt("Stage5State", 0), 0);
    EXPECT_TRUE(second.getBool("Missing", true));

    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(logLines().size(), 1u) << "the second store says it keeps nothing";
}

TEST_F(SettingsStoreTest, MissingFolderIsCreated) {
    {
        SettingsStore s;
        s.open((dir / "a" / "b").string());
        s.setInt("Stage3State", 1);
    }  // closing waits for the save
    // The first store has also given the folder up by now; otherwise this open would log that
    // another game is saving, and the last check would fail.
    SettingsStore again;
    again.open((dir / "a" / "b").string());
    EXPECT_EQ(again.getInt("Stage3State", 0), 1);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SettingsStoreTest, StaleTemporariesFromACrashAreIgnoredAndRemoved) {
    savedFile();
    // The two names ending in a pair of numbers must go and the bare settings.tmp must stay. The
    // text is cut inside an entry and lacks Stage2State, so taking any of them for the settings
    // would show in the value read below.
    for (const char* name : {"settings.tmp", "settings.tmp-1-1", "settings.tmp-99999-7"})
        writeAll(dir / name, "meadow-clinic-settings 1\nStage1State=in");
    SettingsStore s;
    s.open(dir.string());
    EXPECT_EQ(s.getInt("Stage2State", 0), 3);
    s.setInt("Stage4State", 2);
    s.drain();
    EXPECT_EQ(leftovers(), std::vector<std::string>{"settings.tmp"}) << "not a name it makes";
    EXPECT_TRUE(logLines().empty());
}

// Each of these gives the defaults, one log line, and keeps the bad file, byte for byte.
TEST_F(SettingsStoreTest, UnreadableFileIsKeptAsideAndDefaultsUsed) {
    std::string good = savedFile();
    std::string flipped = good;
    // find() gives the place of the i in int:3, and 4 further is the digit. Stage2State then reads
    // int:2, a well-formed entry under the old hash, so only the checksum can tell.
    flipped[flipped.find("int:3") + 4] = '2';  // a value changed behind the checksum's back
    std::string badLine = "meadow-clinic-settings 1\nStage1State=int:x\n";
    // The good text ends in "end ", eight hex digits and a newline: dropping 3 characters takes
    // the newline and two digits, dropping 1 takes the newline alone. The binary case gives its
    // length, 16, because a plain literal would stop at its first nul.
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
        // Each case starts from a new folder, so the file set aside gets number 1 every time.
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeAll(file, text);

        SettingsStore s;
        s.open(dir.string());
        EXPECT_TRUE(s.values().empty());
        EXPECT_EQ(logLines().size(), 1u);
        EXPECT_EQ(readAll(dir / "settings.corrupt-1"), text);

        s.setInt("Stage1State", 1);
        s.drain();
        EXPECT_EQ(readAll(dir / "settings.corrupt-1"), text) << "never overwritten";
        // Opening another folder makes s give this one up, so the next store opens it as owner and
        // has nothing to log.
        s.open((dir / "elsewhere").string());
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
        // This is 32-bit FNV-1a over the header and the entries, not the end line, and the
        // multiplication is meant to wrap. Reading the bytes as unsigned char keeps one above 127
        // from being sign-extended into the hash.
        uint32_t h = 2166136261u;
        for (unsigned char c : text)
            h = (h ^ c) * 16777619u;
        // Four characters, eight digits, a newline and the closing nul take 14 bytes.
        char buf[16];
        std::snprintf(buf, sizeof buf, "end %08x\n", h);
        return text + buf;
    };
    {
        SettingsStore s;
        s.open(dir.string());
        s.setInt("Stage1State", 1);
        s.drain();
        // Guards the helper itself: with a wrong hash in signedFile, the bodies below would be
        // refused for their checksum and the loop would pass without testing the entries.
        ASSERT_EQ(readAll(file), signedFile("Stage1State=int:1\n")) << "signs as the store does";
    }
    // In turn: not a number, a number beyond int, a key given twice, a word that is no bool, an
    // empty key, no equals sign, a space in the key, and a blank line. One bad entry refuses the
    // whole file: the first A=int:1 is not kept either.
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
    // The same store opens its folder again and still acts as the owner, since a store without the
    // claim leaves a bad file where it is. Number 1 is taken, so this one becomes number 2.
    s.open(dir.string());
    EXPECT_EQ(readAll(dir / "settings.corrupt-1"), "junk one");
    EXPECT_EQ(readAll(dir / "settings.corrupt-2"), "junk two");
}

TEST_F(SettingsStoreTest, DirectoryInPlaceOfTheFileIsMovedAside) {
    // The inner folder makes the directory non-empty and shows later that it was moved with its
    // contents, not deleted and made anew.
    fs::create_directories(file / "inner");
    SettingsStore s;
    s.open(dir.string());
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_TRUE(fs::is_directory(dir / "settings.corrupt-1" / "inner"));
    s.setBool("VoiceState", false);
    s.drain();
    // at() throws when the key is absent, so this also proves that the save went through once the
    // directory was out of the way.
    EXPECT_FALSE(onDisk().at("VoiceState") == SettingsStore::Value(true));
}

TEST_F(SettingsStoreTest, UnwritableFolderKeepsValuesInMemoryAndLogsEachFailure) {
    // A folder below a plain file can be neither made nor written, even by root.
    writeAll(dir / "plain", "x");
    SettingsStore s;
    s.open((dir / "plain" / "data").string());
    EXPECT_EQ(logLines().size(), 1u);
    s.setInt("Stage1State", 1);
    // Drained after each change, so the first failure is logged before the second change is made
    // and lines[0] is about Stage1State.
    s.drain();
    s.setBool("VoiceState", false);
    s.drain();
    EXPECT_EQ(s.getInt("Stage1State", 0), 1);
    EXPECT_FALSE(s.getBool("VoiceState", true));
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Stage1State kept in memory"), std::string::npos) << lines[0];
}

// Writes of no more than `bytes` bytes succeed while it lives, whoever runs the test.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error the store can handle. This comes before the limit
        // is lowered, so no write meets the one without the other.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        // Only the soft limit drops. The hard one stays as it was, so the destructor can raise the
        // soft limit again without being root. The limit holds for the whole process, the test's
        // own writes included.
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        // The reverse of the constructor's order: the limit is lifted while the signal is still
        // ignored.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(SettingsStoreTest, FailedWriteLeavesTheOldFileWhole) {
    std::string good = savedFile();
    SettingsStore s;
    s.open(dir.string());
    {
        // The new text is as long as the old, since one digit and the fixed-width hash are all
        // that change, so half the size makes the write fail partway. The drain belongs inside the
        // block, or the save could run after the limit is lifted.
        FileSizeLimit limit(good.size() / 2);
        s.setInt("Stage2State", 1);
        s.drain();
    }
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("could not write"), std::string::npos) << lines[0];
    EXPECT_EQ(readAll(file), good);
    EXPECT_EQ(s.getInt("Stage2State", 0), 1);
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(SettingsStoreTest, KeysTheFileCannotHoldAreRefused) {
    SettingsStore s;
    s.open(dir.string());
    s.setInt("Good", 1);
    // Eight keys, each tried as an int and as a bool, give the 16 log lines expected below. The
    // newline key would add an entry of its own to the file. The nul key needs its length, 5, or
    // it would shrink to the valid key "nul". 129 characters is one over the longest key allowed.
    for (std::string key :
         {std::string(), std::string("a=b"), std::string("a b"), std::string("a\nb=int:3"),
          std::string("tab\there"), std::string("nul\0x", 5), std::string(129, 'k'),
          std::string("\xc3\xa9")}) {
        s.setInt(key, 5);
        s.setBool(key, true);
    }
    EXPECT_EQ(s.values().size(), 1u);
    s.drain();
    auto lines = logLines();
    EXPECT_EQ(lines.size(), 16u);
    // A refused key may hold a newline itself, and it must not break its log line in two.
    for (const auto& line : lines)
        EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(onDisk(), s.values());
    EXPECT_TRUE(SettingsStore::isValidKey(std::string(128, 'k')));
    EXPECT_TRUE(SettingsStore::isValidKey("getM&X.v2-_[1]"));
}

TEST_F(SettingsStoreTest, TheSavedHookRunsOnlyAfterASaveReachedTheFile) {
    for (auto writes : {SettingsStore::Writes::Inline, SettingsStore::Writes::Background}) {
        SCOPED_TRACE(writes == SettingsStore::Writes::Inline ? "inline" : "background");
        // Clears what the inline round saved, so the background round also starts without a file.
        // In the first round there is nothing to remove, which is no error.
        fs::remove(file);
        SettingsStore s(writes);
        std::vector<std::string> seen;
        s.setSavedHook([&] { seen.push_back(readAll(file)); });
        s.setInt("Memory", 1);  // not opened yet
        s.open(dir.string());
        s.setInt("Stage1State", 1);
        s.setInt("bad key", 2);
        s.drain();
        // Three sets, one call: the first had no file to go to and the key with a space was
        // refused, so only Stage1State was saved.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(onDisk().at("Stage1State"), SettingsStore::Value(1))
            << "the hook saw the file before it was whole";
        EXPECT_EQ(seen[0], readAll(file));

        // The header line alone is longer than 8 bytes, so no save can succeed for the rest of
        // this round.
        FileSizeLimit limit(8);
        s.setInt("Stage2State", 1);
        s.drain();
        EXPECT_EQ(seen.size(), 1u) << "a failed save is not a save";
        logLines();
    }
}

TEST_F(SettingsStoreTest, InMemoryUntilOpened) {
    SettingsStore s;
    s.setInt("Stage1State", 1);
    EXPECT_EQ(s.getInt("Stage1State", 0), 1);
    EXPECT_TRUE(s.path().empty());
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SettingsStoreTest, ASecondGameOnTheFolderReadsItOnceAndSavesNothing) {
    savedFile();
    // Held by pointer so that the owner can go away midway through the test while the second store
    // lives on.
    auto owner = std::make_unique<SettingsStore>();
    owner->open(dir.string());
    EXPECT_TRUE(owner->savesKept());
    SettingsStore second;
    second.open(dir.string());
    EXPECT_FALSE(second.savesKept());
    EXPECT_EQ(second.getInt("Stage2State", 0), 3) << "it starts from the saved progress";
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("another game is saving"), std::string::npos) << lines[0];

    owner->setInt("Stage3State", 1);
    second.setBool("VoiceState", true);
    second.setInt("Stage5State", 1);
    second.drain();
    EXPECT_EQ(second.getInt("Stage5State", 0), 1) << "kept in memory";
    owner.reset();
    second.setInt("Stage4State", 3);
    second.drain();
    EXPECT_TRUE(logLines().empty()) << "one line at the start, none per save";
    auto disk = onDisk();
    EXPECT_EQ(disk.at("Stage3State"), SettingsStore::Value(1));
    EXPECT_EQ(disk.at("VoiceState"), SettingsStore::Value(false));
    EXPECT_EQ(disk.count("Stage5State") + disk.count("Stage4State"), 0u)
        << "the second never writes, not even once the first has gone";

    // A bad file found by a second game is the owner's to set aside, not the second's.
    SettingsStore third;
    // The third store must open before the junk is written: it then owns the folder without having
    // seen the bad file, and the fourth is the one to find it.
    third.open(dir.string());
    writeAll(file, "junk");
    SettingsStore fourth;
    fourth.open(dir.string());
    EXPECT_FALSE(fourth.savesKept());
    EXPECT_TRUE(fourth.values().empty());
    EXPECT_EQ(readAll(file), "junk");
    EXPECT_FALSE(fs::exists(dir / "settings.corrupt-1"));
}

TEST_F(SettingsStoreTest, AHostThatKnowsAnotherWriterKeepsEverythingInMemory) {
    std::string good = savedFile();
    SettingsStore s;
    s.open(dir.string(), SettingsStore::Claim::Elsewhere);
    EXPECT_FALSE(s.savesKept());
    EXPECT_EQ(s.getInt("Stage1State", 0), 1);
    s.setInt("Stage1State", 0);
    s.drain();
    EXPECT_EQ(readAll(file), good);
    // s is still open here, so a lock held by it would keep this store from owning the folder.
    SettingsStore owner;
    owner.open(dir.string());
    EXPECT_TRUE(owner.savesKept()) << "it took no lock";
}

// A link planted where the temporary file goes is never written through, and `settings` stays a
// file of its own.
TEST_F(SettingsStoreTest, ALinkAtATemporaryNameIsNotFollowed) {
    const fs::path target = dir / "elsewhere.txt";
    writeAll(target, "precious");
    SettingsStore s;
    s.open(dir.string());
    // Names it may pick next, and the one older builds used.
    fs::create_symlink(target, dir / "settings.tmp");
    // The links carry this process's id and the numbers 0 to 399. Opening one for plain writing
    // would follow it and overwrite elsewhere.txt; renaming one into place would turn the settings
    // file into a link.
    for (int n = 0; n < 400; ++n)
        fs::create_symlink(
            target, dir / ("settings.tmp-" + std::to_string(getpid()) + "-" + std::to_string(n)));
    s.setInt("Stage1State", 1);
    s.drain();
    EXPECT_EQ(readAll(target), "precious");
    EXPECT_FALSE(fs::is_symlink(file));
    // Whether the save found a free name is left open, so the log is emptied here and not checked.
    logLines();
}

TEST_F(SettingsStoreTest, AFifoInPlaceOfTheFileIsSetAsideWithoutWaiting) {
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    SettingsStore s;
    s.open(dir.string());  // would block for good on a reading open
    EXPECT_TRUE(s.values().empty());
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not a regular file"), std::string::npos) << lines[0];
    EXPECT_TRUE(fs::is_fifo(dir / "settings.corrupt-1"));
    s.setInt("Stage1State", 1);
    s.drain();
    // The name must hold a regular file by now: were the pipe still there, this read would itself
    // block.
    EXPECT_EQ(onDisk().at("Stage1State"), SettingsStore::Value(1));
}

TEST_F(SettingsStoreTest, ABurstOfSavesEndsWithTheNewestOnDisk) {
    SettingsStore s;
    s.open(dir.string());
    std::vector<std::string> seen;
    s.setSavedHook([&] { seen.push_back(readAll(file)); });
    // With no drain in between, the hook may run fewer than 500 times. What must hold is that the
    // counts never go back and that the last one is 500.
    for (int i = 1; i <= 500; ++i)
        s.setInt("Count", i);
    s.drain();
    EXPECT_EQ(onDisk().at("Count"), SettingsStore::Value(500));
    ASSERT_FALSE(seen.empty());
    EXPECT_LE(seen.size(), 500u);
    EXPECT_EQ(seen.back(), readAll(file));
    // The saves reached the disk in order: no older text came after a newer one (the hooks of
    // two writes reported together both see the newer file).
    int last = 0;
    for (const std::string& text : seen) {
        std::string why;
        auto values = settingsfile::decode(text, why);
        ASSERT_TRUE(values) << why;
        const int count = std::get<int>(values->at("Count"));
        EXPECT_GE(count, last);
        last = count;
    }
    EXPECT_TRUE(logLines().empty());
    EXPECT_TRUE(leftovers().empty());
}

// Two stores in this process stand for two games: each saves as fast as it can while a reader
// reads the file all the time. The race tool does the same with processes, far longer.
TEST_F(SettingsStoreTest, TwoWritersAndAReaderNeverSeeAnEmptyOrTornFile) {
    // The file has to exist before the reader starts, because a missing one reads as empty text
    // and would be counted as bad.
    savedFile();
    std::atomic<bool> done{false};
    std::atomic<long> reads{0}, bad{0};
    std::thread reader([&] {
        while (!done) {
            std::string why;
            if (!settingsfile::decode(readAll(file), why))
                ++bad;
            ++reads;
        }
    });
    // Opened here: the log is the frame thread's.
    SettingsStore stores[2];
    for (SettingsStore& store : stores)
        store.open(dir.string());
    EXPECT_TRUE(stores[0].savesKept());
    EXPECT_FALSE(stores[1].savesKept());
    std::vector<std::thread> writers;
    // w is captured by value because the loop goes on changing it while the threads run. Each
    // thread uses only its own store.
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            for (int i = 1; i <= 300; ++i) {
                stores[w].setInt("Writer" + std::to_string(w), i);
                stores[w].drain();
            }
        });
    for (std::thread& t : writers)
        t.join();
    // Set only after both writers have been joined, so the reader watches the file through every
    // save.
    done = true;
    reader.join();
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    auto disk = onDisk();
    EXPECT_TRUE(disk.count("Writer0") || disk.count("Writer1"));
    for (const auto& [key, value] : disk)
        if (key.rfind("Writer", 0) == 0)
            EXPECT_EQ(value, SettingsStore::Value(300)) << key;
}

}  // namespace
}  // namespace engine
