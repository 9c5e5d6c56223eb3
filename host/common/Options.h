#pragma once
// The command line shared by both hosts of `meadow-clinic`.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Types.h"

namespace host {

struct SettingOverride {
    std::string key;
    std::variant<int, bool> value;
    bool operator==(const SettingOverride&) const = default;
};

struct Options {
    bool headless = false;
    engine::Size size{768, 1024};  // window points, portrait
    std::string dataDir;           // empty: the host's own choice
    std::string resourceRoot;      // empty: the build's resource folder
    double epoch = 1700000000;
    std::vector<SettingOverride> settings;
    // The host knows another game writes the data folder (the page, from its lock across tabs).
    bool settingsElsewhere = false;
    // The page's pictures are still arriving as the game starts (filesArrived() as they come).
    bool picturesComing = false;
    bool emptyGame = false;
    bool verbose = false;  // every finger move in the log's output too
    // Headless.
    std::string script;
    // The device path: an offscreen context from the start, every frame drawn, pictures decoded
    // ahead and uploaded as they arrive.
    bool decodeAhead = false;
    // Where the frame-cost report goes when the run ends; empty for none.
    std::string costs;
    // Desktop.
    std::string autoplay;
    long frames = -1;   // negative: until the window closes
    bool fast = false;  // fast forward: frames at once, not at the frame rate; one in 8 drawn
};

// "KEY=VALUE" with an integer or true/false; nullopt for anything else.
std::optional<SettingOverride> parseSetting(const std::string& text);

// On a bad command line, the one-line reason is returned instead.
std::variant<Options, std::string> parseOptions(const std::vector<std::string>& args);

std::string usage();

// The build's resource folder, unless the command line named another.
std::string resourceRoot(const Options& options);

}  // namespace host
