#pragma once
// What the grown-ups' corner sets: the two volumes, the gentle mini-games, the shelf's side, and
// the fresh start. Every default is the game as a player who never opens the corner knows it, and
// a settings file without these keys loads as those defaults.
namespace game {

inline constexpr const char* kMusicVolumeKey = "MusicVolume";
inline constexpr const char* kEffectsVolumeKey = "EffectsVolume";
inline constexpr const char* kGentleGamesKey = "GentleGames";
inline constexpr const char* kShelfRightKey = "ShelfRight";

// The steps a volume takes, in percent; a stored value between them reads as the step below.
inline constexpr int kVolumeSteps[] = {0, 25, 50, 75, 100};
int volumeStep(int percent);
// The next step up, from 100 back to 0.
int nextVolume(int percent);

// Reads the four from the store into the globals and hands the volumes to the player.
void loadGrownUpSettings();
// Hands both volumes to the player; the sound switch pauses the track apart from them.
void applyVolumes();

void setMusicVolume(int percent);
void setEffectsVolume(int percent);
void setGentleGames(bool on);
void setShelfRight(bool on);

// Every stage's state to 0, stored, and nothing else.
void freshStart();

// The gentle mini-games' clock and what a bomb costs of it.
inline constexpr int kGentleClockSeconds = 60;
inline constexpr int kGentleBombCost = 5;
inline constexpr double kGentleShakeSeconds = 0.3;

}  // namespace game
