/*
 * Checks that a font map read from property-list text gives the right file for a name and the
 * right default, and that a refused text gives a reason and leaves the map alone. Both tests walk
 * a table of texts.
 */
#include "engine/text/FontMap.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>";
}

TEST(FontMap, ReadsNamesAndTheDefault) {
    struct Case {
        const char* what;
        std::string body;
        std::string markerFelt, defaultFile;
    };
    const Case cases[] = {
        {"explicit default",
         "<dict><key>Marker Felt</key><string>A.ttf</string>"
         "<key>default</key><string>B.ttf</string><key>Arial</key><string>C.ttf</string></dict>",
         "A.ttf", "B.ttf"},
        {"first entry stands in",
         "<dict><key>Marker Felt</key><string>A.ttf</string>"
         "<key>Arial</key><string>C.ttf</string></dict>",
         "A.ttf", "A.ttf"},
        {"empty map", "<dict/>", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontMap map;
        std::string why;
        ASSERT_TRUE(FontMap::parse(plist(c.body), map, why)) << why;
        const std::string* file = map.find("Marker Felt");
        EXPECT_EQ(file ? *file : "", c.markerFelt);
        EXPECT_EQ(map.defaultFile, c.defaultFile);
        // The default entry goes into defaultFile only; asking for it as a font name finds
        // nothing, even when the text has such a key.
        EXPECT_EQ(map.find("default"), nullptr);
    }
}

TEST(FontMap, RefusesWhatIsNotADictOfStrings) {
    const std::string bad[] = {
        "",
        "not a plist at all",
        plist("<array><string>A.ttf</string></array>"),
        plist("<dict><key>Marker Felt</key><integer>3</integer></dict>"),
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        FontMap map;
        // A mark set beforehand shows whether a failing parse changes the map, so a caller can
        // keep the one it had.
        map.defaultFile = "untouched";
        std::string why;
        EXPECT_FALSE(FontMap::parse(text, map, why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(map.defaultFile, "untouched");
    }
}

}  // namespace
}  // namespace engine
