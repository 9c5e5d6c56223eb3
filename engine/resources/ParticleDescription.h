#pragma once
// Reads a particle description (.plist, see assets/schemas/particles.md) into a ParticleConfig.
#include <memory>
#include <string>

#include "engine/core/ParticleConfig.h"

namespace engine {

// Null, with one log line, for a missing or unreadable file. Missing keys keep their defaults;
// absurd values (negative lives, NaN, huge counts) are clamped, with one log line per file.
std::shared_ptr<const ParticleConfig> readParticleDescription(const std::string& path);

// The same from the bytes of a description; `name` is used in log lines.
std::shared_ptr<const ParticleConfig> parseParticleDescription(const std::string& bytes,
                                                               const std::string& name);

}  // namespace engine
