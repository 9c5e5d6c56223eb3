#pragma once
// What must hold after every command a random player sends, whatever it sent: the reply is an
// answer (an unknown node name is the only refusal allowed), and the snapshot is sane.
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace game::random {

struct Fault {
    // One of the kinds below; a shrunk script must fail with the same kind.
    std::string kind;
    std::string detail;
};

namespace faults {
inline constexpr const char* kGameGone = "the game ended";
inline constexpr const char* kRefused = "a command was refused";
inline constexpr const char* kSettings = "settings disagree with the globals";
inline constexpr const char* kNotFinite = "a number is not finite";
inline constexpr const char* kOpacity = "opacity out of range";
inline constexpr const char* kLocked = "input locked with no panel up";
inline constexpr const char* kFloating = "a tool left floating with no finger down";
inline constexpr const char* kFile = "the settings file disagrees with the game";
inline constexpr const char* kSecond = "a second game on the folder shows no sign";
// Whatever a random player does, the grown-ups' corner stays shut.
inline constexpr const char* kGrownUps = "the grown-ups' corner opened";
}  // namespace faults

// Which fingers the commands sent so far left on the glass. A touch the system cancelled lets go
// of nothing (the tool stays held for the next touch), so a stage where one was cancelled is not
// asked for an empty hand until another scene comes.
class Fingers {
  public:
    void note(const std::string& command);
    // Every finger is up and nothing was cancelled in `scene`.
    bool allLifted(const std::string& scene);

  private:
    std::set<int> down_;
    bool cancelled_ = false;
    std::string cancelledIn_;
};

std::optional<Fault> checkReply(const std::string& command, const nlohmann::json& reply);
// `fingers` (when given) adds the empty hand: no tool copy standing visible while no finger is
// down.
std::optional<Fault> checkSnapshot(const nlohmann::json& snapshot, Fingers* fingers = nullptr);
// The settings file in `dataDir` as the next start reads it, against a snapshot of the game that
// owns the folder (a snapshot waits for the saves): it parses, and it holds what the game holds.
std::optional<Fault> checkSavedFile(const std::string& dataDir, const nlohmann::json& snapshot);

// The scenes and panels a run has been in, by name ("RabbitScene", "welcome", "panel 3").
struct Coverage {
    std::set<std::string> seen;
    void note(const nlohmann::json& snapshot);
};

}  // namespace game::random
