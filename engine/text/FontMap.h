#pragma once
// The font map (UI/fonts.plist): which font file stands for a font name the game asks for, and
// which file stands in for a name the map does not know. Layout in assets/schemas/fonts.md.
#include <map>
#include <string>

namespace engine {

struct FontMap {
    std::map<std::string, std::string> files;  // font name -> font file name
    std::string defaultFile;                   // empty when the map is empty

    // The file for a name, or null when the map does not hold it.
    const std::string* find(const std::string& name) const;

    // Parses an XML property list; false and the reason on anything but a dict of strings.
    static bool parse(const std::string& text, FontMap& out, std::string& why);
};

}  // namespace engine
