// Every resource the game asks for by name must be in the built resource root. Until all the art
// is drawn this fails, listing what is still missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TreePaths.h"
#include "tools/assetbuild/PlistRead.h"
#include "tools/assetbuild/Png.h"

namespace fs = std::filesystem;
using namespace assetbuild;

namespace {

// Searched in this order, and the first match wins when two folders hold the same file name. The
// search does not descend, so a subfolder such as stage1/rabbit needs its own entry beside stage1.
const std::vector<std::string> kSearchFolders = {"main",
                                                 "map",
                                                 "music",
                                                 "stage1",
                                                 "stage1/rabbit",
                                                 "stage2",
                                                 "stage3",
                                                 "stage3/littleGirl",
                                                 "stage3/openView",
                                                 "stage4",
                                                 "stage5",
                                                 "stage5/bear",
                                                 "UI"};

// Base names without extension; the code that walks them adds ".plist". An atlas left out here has
// its frames reported as missing and its texture unchecked.
const char* kAtlases[] = {"mainmap", "stage1", "stage24", "stage3", "stage5_1", "stage5"};

fs::path resourceRoot() {
    return fs::path(tree::kBuildDir) / "resources";
}

// Maps a kind to its names, many per kind. A list that cannot be opened gives an empty map rather
// than an error; the test of each kind catches that by requiring at least one name.
std::multimap<std::string, std::string> readNames() {
    std::ifstream in(fs::path(tree::kSourceDir) / "assets" / "names.txt");
    std::multimap<std::string, std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // Splits at the first space only, so a name may itself hold spaces: "frame a b.png" gives
        // kind "frame" and name "a b.png". A line with no space is skipped.
        size_t space = line.find(' ');
        if (space != std::string::npos)
            names.emplace(line.substr(0, space), line.substr(space + 1));
    }
    return names;
}

// The first search folder holding `file`, as the game looks it up; empty when none does.
fs::path findInSearchPath(const std::string& file) {
    for (const std::string& folder : kSearchFolders) {
        fs::path p = resourceRoot() / folder / file;
        if (fs::is_regular_file(p))
            return p;
    }
    return {};
}

Plist readPlist(const fs::path& path) {
    return readPlistFile(path.string());
}

// The union of the frame names in the atlases that can be read. A missing or unreadable atlas is
// skipped here, so its frames then show up as missing names.
std::set<std::string> framesInAtlases() {
    std::set<std::string> frames;
    for (const char* atlas : kAtlases) {
        fs::path p = findInSearchPath(std::string(atlas) + ".plist");
        Plist root = p.empty() ? nullptr : readPlist(p);
        if (!root)
            continue;
        forEachEntry(plist_dict_get_item(root.get(), "frames"),
                     [&](const std::string& key, plist_t) { frames.insert(key); });
    }
    return frames;
}

// Each name starts with its own line break, so the result can follow a message's closing colon
// directly; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& names) {
    std::ostringstream out;
    for (const std::string& n : names)
        out << "\n  " << n;
    return out.str();
}

// `kind` is both the key looked up in names.txt and the suffix of the test's name, so it must stay
// a plain word that GoogleTest accepts there. `present` is a bare function pointer, so a check
// cannot capture state.
struct KindCase {
    const char* kind;
    bool (*present)(const std::string& name);
};

bool astcTwinBeside(const fs::path& png) {
    // replace_extension changes the path it is called on, so it works on a copy: "UI/a.png" is
    // looked up as "UI/a.astcz".
    return fs::is_regular_file(fs::path(png).replace_extension(".astcz"));
}
// A picture without its twin counts as absent; misplacedHint then tells that case from a file that
// is not there at all.
bool pictureHere(const std::string& name) {
    fs::path p = findInSearchPath(name);
    return !p.empty() && astcTwinBeside(p);
}
bool soundHere(const std::string& name) {
    // Looks in this one folder, not along the search path, so a sound lying elsewhere counts as
    // missing.
    return fs::is_regular_file(resourceRoot() / "music" / name);
}
bool particleHere(const std::string& name) {
    return fs::is_regular_file(resourceRoot() / "UI" / name);
}
bool frameHere(const std::string& name) {
    // Read on the first call and kept for the rest of the process, so checking many names does not
    // parse the atlases again. Atlas files changed after that call are not noticed.
    static const std::set<std::string> frames = framesInAtlases();
    return frames.count(name) > 0;
}
// An atlas is present when its description can be read, names a texture with the same base name,
// and has that texture and its ASTC twin in its own folder. The texture is not looked up along the
// search path.
bool atlasHere(const std::string& name) {
    fs::path p = findInSearchPath(name);
    Plist root = p.empty() ? nullptr : readPlist(p);
    if (!root)
        return false;
    std::string texture = stringAt(root.get(), "texture");
    // Drops the six characters of ".plist", which the name must end in: "stage24.plist" leaves
    // "stage24", so the texture must be "stage24.png".
    std::string base = name.substr(0, name.size() - 6);
    return texture == base + ".png" && fs::is_regular_file(p.parent_path() / texture) &&
           astcTwinBeside(p.parent_path() / texture);
}

// Drawn, but as the wrong kind: a frame made a picture file or a picture packed into an atlas.
std::string misplacedHint(const std::string& kind, const std::string& name) {
    // Called only for names whose check failed, and the first matching hint wins. A picture that
    // is also an atlas frame therefore gets the frame hint even if its file lies somewhere without
    // a twin.
    if (kind == "frame" && pictureHere(name))
        return "  (found as a picture file, but the game asks an atlas for it)";
    if (kind == "picture" && frameHere(name))
        return "  (found as an atlas frame, but the game loads it by file name)";
    if ((kind == "picture" || kind == "atlas") && !findInSearchPath(name).empty())
        return "  (found, but without the ASTC twin of its picture beside it)";
    return "";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in KindCase's namespace.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.kind;
}

// The parameterised tests register under "Kinds/NamesResolve", which keeps them apart from the
// plain NamesResolve test further down.
class NamesResolve : public testing::TestWithParam<KindCase> {};

TEST_P(NamesResolve, EveryListedNameIsInTheResourceRoot) {
    const KindCase& c = GetParam();
    auto names = readNames();
    auto [begin, end] = names.equal_range(c.kind);
    // Without this, a mistyped kind or an unreadable list would give an empty range and pass with
    // nothing missing.
    ASSERT_NE(begin, end) << "names.txt lists no " << c.kind;
    std::vector<std::string> missing;
    size_t total = 0;
    // Goes through the whole range instead of stopping at the first gap, so one run lists
    // everything still to be drawn.
    for (auto it = begin; it != end; ++it, ++total)
        if (!c.present(it->second))
            missing.push_back(it->second + misplacedHint(c.kind, it->second));
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << total << " " << c.kind
                                 << " names missing from " << resourceRoot() << ":"
                                 << joined(missing);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NamesResolve,
                         testing::Values(KindCase{"picture", pictureHere},
                                         KindCase{"frame", frameHere}, KindCase{"atlas", atlasHere},
                                         KindCase{"sound", soundHere},
                                         KindCase{"particle", particleHere}),
                         [](const auto& info) { return std::string(info.param.kind); });

// The names the game's code spells out must be in the list the checks above cover, so a typo in a
// scene shows here rather than as an empty sprite. Names made from a format ("chongzi%d.png") are
// covered by the list's expansions.
TEST(NamesResolve, EveryNameInTheGameCodeIsListed) {
    // The kind is dropped: a name in the code passes if it is listed under any kind.
    std::set<std::string> listed;
    for (const auto& [kind, name] : readNames())
        listed.insert(name);
    // Matches a whole quoted literal with one of these endings; group 1 is the name without its
    // quotes. Excluding % leaves out format strings. The `re` delimiter is needed because the
    // pattern contains )" itself, which would end a plain raw string.
    const std::regex literal(R"re("([^"%\n]+\.(png|plist|mp3|wav))")re");
    std::vector<std::string> unlisted;
    size_t seen = 0;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(tree::kSourceDir) / "game")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
            continue;
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The iterator refers into `text`, so `text` must outlive the loop; the
        // default-constructed `end` marks the end of the matches.
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            ++seen;
            std::string name = (*it)[1];
            // An unlisted name still passes if it resolves as a picture or a frame. The set lookup
            // comes first and spares most names the file checks.
            if (!listed.count(name) && !pictureHere(name) && !frameHere(name))
                unlisted.push_back(name + "  (" +
                                   fs::relative(entry.path(), tree::kSourceDir).string() + ")");
        }
    }
    // Guards against passing because nothing was scanned. It counts occurrences, so a name used
    // twice counts twice.
    EXPECT_GT(seen, 100u) << "the scan found almost no names: is the pattern right?";
    EXPECT_TRUE(unlisted.empty()) << unlisted.size()
                                  << " names in the game code resolve nowhere:" << joined(unlisted);
}

// Each atlas texture is within 4096 x 4096, its size is the one its description gives, and every
// frame's stored rectangle lies inside it and inside the frame's original size.
TEST(AtlasTextures, FitTheLimitAndTheirDescriptions) {
    std::vector<std::string> problems;
    for (const char* atlas : kAtlases) {
        fs::path p = findInSearchPath(std::string(atlas) + ".plist");
        if (p.empty())
            continue;  // reported as missing above
        Plist root = readPlist(p);
        if (!root) {
            problems.push_back(p.string() + ": unreadable");
            continue;
        }
        assetbuild::Image tex;
        std::string error;
        if (!assetbuild::readPng((p.parent_path() / stringAt(root.get(), "texture")).string(), tex,
                                 error)) {
            problems.push_back(error);
            continue;
        }
        uint64_t w = uintAt(root.get(), "width"), h = uintAt(root.get(), "height");
        if (tex.width > 4096 || tex.height > 4096)
            problems.push_back(std::string(atlas) + ": texture larger than 4096");
        // Both sizes are compared as 64-bit unsigned, the type the description's numbers are read
        // into.
        if (uint64_t(tex.width) != w || uint64_t(tex.height) != h)
            problems.push_back(std::string(atlas) + ": description size differs from the texture");
        forEachEntry(
            plist_dict_get_item(root.get(), "frames"), [&](const std::string& key, plist_t f) {
                uint64_t x = uintAt(f, "x"), y = uintAt(f, "y"), fw = uintAt(f, "w"),
                         fh = uintAt(f, "h");
                // Right and bottom edges are exclusive: in a 512 wide texture, a frame at x = 500
                // may be 12 wide but not 13. The bounds are the description's own, since a
                // mismatch with the real texture has been reported above.
                bool inTexture = fw > 0 && fh > 0 && x + fw <= w && y + fh <= h;
                // The offset places the stored rectangle within the original frame: offset 10 and
                // width 40 fit an original width of 50, not 49.
                bool inOriginal = uintAt(f, "offsetX") + fw <= uintAt(f, "originalWidth") &&
                                  uintAt(f, "offsetY") + fh <= uintAt(f, "originalHeight");
                if (!inTexture || !inOriginal)
                    problems.push_back(std::string(atlas) + ": frame " + key + " out of bounds");
            });
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(FontMap, NamesTheCopiedFont) {
    Plist root = readPlist(resourceRoot() / "UI" / "fonts.plist");
    // Stops here when the map is unreadable, before the null root is used for the lookup.
    ASSERT_TRUE(root) << "UI/fonts.plist missing or unreadable";
    std::string file = stringAt(root.get(), "Marker Felt");
    EXPECT_EQ(file, "Comfortaa-Bold.ttf");
    EXPECT_TRUE(fs::is_regular_file(resourceRoot() / "UI" / file));
}

}  // namespace
