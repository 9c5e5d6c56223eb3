#pragma once
// The text the settings store keeps on disk:
//
//   meadow-clinic-settings 1
//   Stage1State=int:1
//   VoiceState=bool:false
//   end 5d2e09a7
//
// One entry a line, sorted by key. The last line carries a 32-bit FNV-1a hash, in hex, of every
// byte before it, so a file cut short or damaged anywhere is refused as a whole.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/settings/SettingsStore.h"

namespace engine::settingsfile {

using Values = std::map<std::string, SettingsStore::Value>;

std::string encode(const Values& values);
// Empty on any fault; `why` then says what was wrong, for the log.
std::optional<Values> decode(std::string_view text, std::string& why);

}  // namespace engine::settingsfile
