/*
 * Judges the JSON that the game sends back and returns the first fault found, or nothing. A reply
 * goes through checkReply; a snapshot goes through checkSnapshot, which compares settings with
 * globals, walks the node tree and then looks at the panels, the input switch and the player's
 * hand. The hand depends on Fingers, which must be told of each command before the snapshot that
 * follows it is checked. checkSavedFile compares the settings file with a snapshot, and Coverage
 * collects the scenes and panels that snapshots show.
 */
#include "tests/game/random/player/Invariants.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

#include "engine/settings/SettingsFile.h"
#include "engine/settings/SettingsFiles.h"
#include "tests/game/bot/Bot.h"

namespace game::random {

using nlohmann::json;

namespace {

// Fields of a node that hold numbers; the dump writes a NaN or an infinity as null.
constexpr const char* kNumberFields[] = {"x",      "y",    "rotation", "opacity", "scale",
                                         "anchor", "size", "box",      "percent"};

// Anything that is neither a number nor an array fails, null above all; an array passes when all
// its elements do, so an empty one passes.
bool finite(const json& v) {
    if (v.is_array()) {
        for (const json& e : v)
            if (!finite(e))
                return false;
        return true;
    }
    return v.is_number() && std::isfinite(v.get<double>());
}

// Goes depth first and stops at the first fault, a parent before its children.
std::optional<Fault> checkNode(const json& node) {
    const std::string name = node.value("name", node.value("type", "?"));
    for (const char* field : kNumberFields)
        if (node.contains(field) && !finite(node[field]))
            return Fault{faults::kNotFinite, name + "." + field + " = " + node[field].dump()};
    // Has to come after the loop above: a null opacity is already reported there, and converting
    // it to double here would throw. Both 0 and 255 are allowed.
    if (node.contains("opacity")) {
        const double o = node["opacity"];
        if (o < 0 || o > 255)
            return Fault{faults::kOpacity, name + ".opacity = " + node["opacity"].dump()};
    }
    if (node.contains("children"))
        for (const json& child : node["children"])
            if (auto f = checkNode(child))
                return f;
    return std::nullopt;
}

std::optional<Fault> checkSettings(const json& s) {
    const json& globals = s["globals"];
    const json& settings = s["settings"];
    auto differ = [&](const std::string& key, const std::string& global) -> std::optional<Fault> {
        // A global that the snapshot doesn't show is skipped. A setting that is absent reads as
        // null instead, and so differs from the global's value.
        if (!globals.contains(global))
            return std::nullopt;
        if (settings.value(key, json()) != globals[global])
            return Fault{faults::kSettings, key + " = " + settings.value(key, json()).dump() +
                                                ", " + global + " = " + globals[global].dump()};
        return std::nullopt;
    };
    for (int k = 1; k <= 5; ++k) {
        const std::string n = std::to_string(k);
        if (auto f = differ("Stage" + n + "State", "m_nStage" + n + "State"))
            return f;
    }
    return differ("VoiceState", "m_bVoiceOpen");
}

// A missing node and a node without the flag both count as hidden, whereas the walk for floating
// tools takes a missing flag as shown.
bool visible(const json* node) {
    return node && node->value("visible", false);
}

}  // namespace

std::optional<Fault> checkReply(const std::string& command, const json& reply) {
    // A reply without "ok" counts as failed.
    if (reply.value("ok", false))
        return std::nullopt;
    const std::string error = reply.value("error", "");
    // The first two errors must match whole, the third only at its start, so that whatever follows
    // "not JSON" is accepted.
    if (error == "the game ended" || error == "the game is not running" ||
        error.rfind("not JSON", 0) == 0)
        return Fault{faults::kGameGone, command + ": " + error};
    // A named node that is not in the scene is the player's guess gone wrong, not the game's.
    if (error.find("no node named") != std::string::npos)
        return std::nullopt;
    return Fault{faults::kRefused, command + ": " + error};
}

void Fingers::note(const std::string& command) {
    std::istringstream words(command);
    std::string verb;
    words >> verb;
    if (verb != "down" && verb != "up" && verb != "cancel")
        return;  // taps and drags lift what they put down
    // The position is read only to get to the finger. For "down 1 2" the input ends after y, the
    // last read does nothing and finger keeps its 1.
    double x = 0, y = 0;
    int finger = 1;
    words >> x >> y >> finger;
    // Fingers are kept as a set, so a second "down" of the same finger needs only one "up", and
    // lifting one that isn't down changes nothing.
    if (verb == "down")
        down_.insert(finger);
    else
        down_.erase(finger);
    // The command doesn't say which scene it hit, so only a flag is set; allLifted fills in the
    // scene.
    if (verb == "cancel")
        cancelled_ = true;
}

bool Fingers::allLifted(const std::string& scene) {
    // Ties a pending cancel to the scene asked about now. This makes the call change state: it
    // should come with the first snapshot after the cancel, before the scene can change.
    if (cancelled_) {
        cancelledIn_ = scene;
        cancelled_ = false;
    }
    return down_.empty() && scene != cancelledIn_;
}

namespace {
// A copy still moving (a feather flying to its place) is on its own way, not left behind.
std::optional<Fault> checkNoToolFloating(const json& s) {
    const json& tree = s["tree"];
    // A scene whose state has no m_nToolIndex has no hand to check.
    if (!s["state"].contains("m_nToolIndex") || !tree.is_object())
        return std::nullopt;
    if (s["state"]["m_nToolIndex"] != -1)
        return Fault{faults::kFloating, "m_nToolIndex = " + s["state"]["m_nToolIndex"].dump()};
    std::optional<Fault> found;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const json&)> walk = [&](const json& node) {
        // A hidden node hides everything below it, so its children are not searched.
        if (!node.value("visible", true))
            return;
        const std::string name = node.value("name", "");
        // The length test keeps a node named just "Move" out, while "m_pDryerMove" counts. The
        // first copy found is the one reported.
        if (!found && name.size() > 4 && name.ends_with("Move") && node.value("actions", 0) == 0)
            found = Fault{faults::kFloating, name + " is visible"};
        if (node.contains("children"))
            for (const json& child : node["children"])
                walk(child);
    };
    walk(tree);
    return found;
}
}  // namespace

std::optional<Fault> checkSnapshot(const json& s, Fingers* fingers) {
    if (!s.value("ok", false))
        return checkReply("dump", s);
    // The order of the checks decides which kind is named when several rules are broken, and
    // shrinking a script relies on the kind staying the same.
    if (auto f = checkSettings(s))
        return f;
    if (!finite(s["time"]))
        return Fault{faults::kNotFinite, "time"};
    // The state holds plain members, so a null among them is a NaN or an infinity, as it is in the
    // nodes.
    for (const auto& [key, value] : s["state"].items())
        if (value.is_null())
            return Fault{faults::kNotFinite, "state." + key};
    if (!s["tree"].is_null())
        if (auto f = checkNode(s["tree"]))
            return f;
    // Seen up, or opened and shut again since the last look.
    if (bot::Bot::findIn(s["tree"], "m_pGrownUps"))
        return Fault{faults::kGrownUps, "in " + s.value("scene", "?")};
    if (s.contains("log") && s["log"].is_array())
        for (const json& line : s["log"])
            if (line.is_string() &&
                line.get<std::string>().find("the corner opens") != std::string::npos)
                return Fault{faults::kGrownUps, line.get<std::string>()};
    // While input is off, a shade covers the stage for a panel; anywhere else nothing could
    // ever turn it back on.
    if (!s["globals"].value("m_bTouchVisible", true) &&
        !visible(bot::Bot::findIn(s["tree"], "m_pShade")))
        return Fault{faults::kLocked, "m_bTouchVisible is false in " + s.value("scene", "?")};
    if (fingers && fingers->allLifted(s.value("scene", "")))
        return checkNoToolFloating(s);
    return std::nullopt;
}

std::optional<Fault> checkSavedFile(const std::string& dataDir, const json& snapshot) {
    // A failed snapshot has no settings to compare; checkSnapshot is what reports it.
    if (!snapshot.value("ok", false))
        return std::nullopt;
    using engine::settingsfiles::ReadResult;
    std::string text, why;
    const std::string file = (std::filesystem::path(dataDir) / "settings").string();
    // Stays empty when the file is missing, so each key below is then compared by its default.
    json onDisk = json::object();
    switch (engine::settingsfiles::readFile(file, text, why)) {
        case ReadResult::Bad:
            return Fault{faults::kFile, file + ": " + why};
        case ReadResult::Missing:
            break;
        case ReadResult::Ok: {
            auto values = engine::settingsfile::decode(text, why);
            if (!values)
                return Fault{faults::kFile, file + ": " + why};
            for (const auto& [key, value] : *values)
                std::visit([&, &key = key](auto v) { onDisk[key] = v; }, value);
        }
    }
    // The snapshot shows every key with its default; the file holds only those written.
    for (const auto& [key, value] : snapshot["settings"].items()) {
        // With no VoiceState on disk the file stands for true: a game that holds true agrees, one
        // that holds false is a fault.
        const json def = key == "VoiceState" ? json(true) : json(0);
        if (onDisk.value(key, def) != value)
            return Fault{faults::kFile, key + " is " + onDisk.value(key, def).dump() +
                                            " on disk, " + value.dump() + " in the game"};
    }
    return std::nullopt;
}

void Coverage::note(const json& s) {
    const std::string scene = s.value("scene", "");
    // A reply without a scene, such as a failed one, adds nothing.
    if (scene.empty())
        return;
    seen.insert(scene);
    const json& tree = s["tree"];
    const json* welcome = bot::Bot::findIn(tree, "m_pWelcome");
    // The welcome panel is judged by its horizontal scale, not its visible flag: at scale 0 it
    // doesn't count as seen.
    if (welcome && (*welcome)["scale"][0].get<double>() > 0)
        seen.insert("welcome");
    // Which of the result panel's buttons and captions show tells its mode.
    constexpr std::pair<const char*, const char*> kButtons[] = {{"winNext", "panel 0 (won)"},
                                                                {"askYes", "panel 3 (to the map?)"},
                                                                {"askNext", "panel 4 (treated)"}};
    for (const auto& [button, label] : kButtons)
        if (visible(bot::Bot::findIn(tree, button)))
            seen.insert(label);
    constexpr std::pair<const char*, const char*> kCaptions[] = {
        {"oh.png", "panel 1 (bomb)"}, {"time is out.png", "panel 2 (time out)"}};
    // Both captions sit in the same panel, so the panel must be visible and then the image of a
    // visible child tells the two modes apart.
    const json* fail = bot::Bot::findIn(tree, "m_pFailPanel");
    if (visible(fail))
        for (const json& child : (*fail)["children"])
            for (const auto& [image, label] : kCaptions)
                if (child.value("image", "") == image && child.value("visible", false))
                    seen.insert(label);
}

}  // namespace game::random
