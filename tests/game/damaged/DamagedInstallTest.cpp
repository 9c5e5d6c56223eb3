// A damaged install: the real resource root with one fault in it, played through the title, the map
// and every stage the game has. Each fault must cost a clear log line naming its file, never the
// game.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <regex>

#include "engine/core/Label.h"
#include "game/app/StageTable.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TreePaths.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

struct Fault {
    const char* name;
    // The file's path under the resource root.
    const char* file;
    std::function<void(const fs::path&)> damage;
    // What the first line that names the file must also say.
    const char* reason;
};

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

void remove(const fs::path& p) {
    fs::remove(p);
}

void truncate(const fs::path& p) {
    fs::resize_file(p, fs::file_size(p) / 2);
}

auto replaceWith(std::string bytes) {
    return [bytes](const fs::path& p) { writeText(p, bytes); };
}

auto copyOf(fs::path source) {
    return [source](const fs::path& p) {
        fs::copy_file(source, p, fs::copy_options::overwrite_existing);
    };
}

// The first `<key>KEY</key><integer>...</integer>` of the file gets `value`.
auto firstInteger(std::string key, std::string value) {
    return [key, value](const fs::path& p) {
        std::regex first("<key>" + key + "</key>(\\s*)<integer>-?[0-9]+</integer>");
        writeText(p, std::regex_replace(readText(p), first,
                                        "<key>" + key + "</key>$1<integer>" + value + "</integer>",
                                        std::regex_constants::format_first_only));
    };
}

auto insertKey(std::string entry) {
    return [entry](const fs::path& p) {
        std::string text = readText(p);
        text.insert(text.find("<dict>") + 6, entry);
        writeText(p, text);
    };
}

const std::string kSuite = std::string(tree::kSourceDir) + "/tests/fixtures/pngsuite/";

const Fault kFaults[] = {
    {"missing preloaded picture", "stage1/rabbit/tuzi.png", remove, "not found"},
    {"truncated preloaded picture", "stage1/beijing1.png", truncate, "truncated"},
    {"preloaded picture not a PNG", "main/background_begin.png",
     replaceWith("<svg>not a picture</svg>"), "not a PNG"},
    {"empty preloaded picture", "UI/hei.png", replaceWith(""), "empty"},
    {"broken test image as the title", "main/background_begin.png", copyOf(kSuite + "xc1n0g08.png"),
     "broken PNG"},
    {"empty atlas texture", "stage2/stage24.png", replaceWith(""), "empty"},
    {"garbage atlas", "stage1/stage1.plist", replaceWith("\x89garbage\x01\x02 <dict"),
     "not a well-formed property list"},
    {"atlas frame outside its texture", "stage2/stage24.plist", firstInteger("x", "4000"),
     "lies outside"},
    {"atlas frame of absurd size", "stage1/stage1.plist", firstInteger("w", "9223372036854775807"),
     "\"w\" is 9223372036854775807"},
    {"atlas wider than any texture", "stage2/stage24.plist", firstInteger("width", "2147483648"),
     "\"width\" is 2147483648, outside 1 to 4096"},
    {"garbage particles", "UI/huoyan.plist", replaceWith("{\"life\": 1}"),
     "not a well-formed property list"},
    {"particles of absurd numbers", "UI/Fire.plist",
     insertKey("<key>emitterRadius</key><real>1e300</real><key>speed</key><real>-1e40</real>"),
     "is outside"},
    {"particles with a NUL byte", "UI/huoyan.plist", replaceWith(std::string("<dict>\0", 7)),
     "NUL byte"},
    {"missing font", "UI/Comfortaa-Bold.ttf", remove, "not found"},
    {"missing sound", "music/stagemainback.mp3", remove, "not found"},
};

class DamagedInstallTest : public GameTest, public ::testing::WithParamInterface<Fault> {
  protected:
    // The real resource root, linked file by file, with its own copy of the damaged file.
    void build(const Fault& fault) {
        for (const auto& entry : fs::recursive_directory_iterator(tree::kResourceRoot)) {
            fs::path rel = fs::relative(entry.path(), tree::kResourceRoot);
            if (entry.is_directory())
                fs::create_directories(root.path() / rel);
            else if (rel == fault.file)
                fs::copy_file(entry.path(), root.path() / rel);
            else
                fs::create_symlink(entry.path(), root.path() / rel);
        }
        ASSERT_TRUE(fs::exists(root.path() / fault.file)) << fault.file;
        fault.damage(root.path() / fault.file);
    }

    // Pictures are decoded at start; text only when a renderer first draws it, as here.
    static void drawText(const engine::Node& node) {
        if (auto* label = dynamic_cast<const engine::Label*>(&node); label && label->texture())
            label->texture()->takePixels();
        for (const auto& child : node.children())
            drawText(*child);
    }

    // From the map into the stage, some touches and time, and back to the map.
    void playAStage(int stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        tapNode("m_pStageItem" + std::to_string(stage));
        for (int i = 0; i < 5 && sceneName() == "MapScene"; ++i)
            driver->frames(1);
        ASSERT_NE(sceneName(), "MapScene");
        drawText(*engine::director().runningScene());
        driver->seconds(2);
        driver->tap({384, 512});
        driver->drag({100, 100}, {600, 900}, 0.5);
        driver->seconds(1);
        driver->back();
        ASSERT_TRUE(runUntilScene("MapScene", 5));
    }

    void SetUp() override {
        GameTest::SetUp();
        // Sounds looked up as a real player would, so a missing one shows.
        engine::setAudio(&audible);
    }

    engine::RecordingAudio audible{
        [this](const std::string& file) { return session ? session->findFile(file) : ""; }};
    testsupport::TempDir root{"meadow-damaged"};
};

TEST_P(DamagedInstallTest, OneLineNamesTheFileAndTheGamePlaysOn) {
    const Fault& fault = GetParam();
    build(fault);
    decodeAhead = true;
    // Every stage open.
    boot({{"Stage1State", 1}, {"Stage2State", 3}, {"Stage3State", 1}, {"Stage4State", 3}},
         root.str());
    ASSERT_TRUE(runUntilScene("MainScene"));
    drawText(*engine::director().runningScene());
    driver->seconds(1);
    tapNode("m_pStartItem");
    ASSERT_TRUE(runUntilScene("MapScene", 5));
    int played = 0;
    for (int stage = 1; stage <= 5; ++stage) {
        if (!game::stageRow(stage))
            continue;
        playAStage(stage);
        ++played;
    }
    EXPECT_GE(played, 3);

    const std::string name = fs::path(fault.file).filename().string();
    std::vector<std::string> naming;
    for (const std::string& line : engine::LogBuffer::shared().lines())
        if (line.find(name) != std::string::npos)
            naming.push_back(line);
    ASSERT_FALSE(naming.empty()) << "no line names " << name;
    EXPECT_NE(naming[0].find(fault.reason), std::string::npos) << naming[0];
    // Reported where it enters, at most once for each scene that asks for it (the title, the map
    // before and after each stage, the stages), never once a frame.
    EXPECT_LE(naming.size(), size_t(2 + 2 * played)) << naming.back();
    for (const std::string& line : naming)
        std::cout << "[ logged   ] " << line << "\n";
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedInstallTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

}  // namespace
}  // namespace game::testing
