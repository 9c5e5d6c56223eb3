#pragma once
// What a particle effect emits: plain data, read from a description file or filled in by code.
// Every "...Variance" is a half-range: a particle's value is drawn uniformly from base ± variance.
// Distances are node-space points, times seconds, angles degrees (0 along +x, 90 straight up).
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/DrawList.h"
#include "engine/core/Types.h"

namespace engine {

// Colour channels as fractions 0..1, so variances and blends between start and end stay smooth.
struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const ParticleColor&) const = default;
};

enum class EmitterShape : uint8_t {
    Point,   // every particle starts at the emitter
    Box,     // anywhere in a rectangle of `emitterSize` centred on the emitter; a line has height 0
    Circle,  // anywhere inside a disc of `emitterRadius`
};

struct ParticleConfig {
    EmitterShape shape = EmitterShape::Point;
    Size emitterSize;
    float emitterRadius = 0;

    float emissionRate = 10;  // particles per second
    int maxParticles = 100;   // emission waits while this many are alive
    float duration = -1;      // seconds of emission; -1 emits until stopped

    float life = 1, lifeVariance = 0;
    float speed = 100, speedVariance = 0;  // points per second
    float angle = 90, angleVariance = 0;
    Vec2 gravity;                                    // points per second squared
    float radialAccel = 0, radialAccelVariance = 0;  // away from the emitter; negative pulls in
    float tangentialAccel = 0, tangentialAccelVariance = 0;

    // An end value left empty keeps each particle as it was born, variance and all; a set one is
    // reached linearly at the end of the particle's life.
    ParticleColor startColor, startColorVariance{0, 0, 0, 0};
    std::optional<ParticleColor> endColor;
    ParticleColor endColorVariance{0, 0, 0, 0};
    float startSize = 32, startSizeVariance = 0;  // points across
    std::optional<float> endSize;
    float endSizeVariance = 0;
    float startSpin = 0, startSpinVariance = 0;  // degrees, clockwise like a node's rotation
    std::optional<float> endSpin;
    float endSpinVariance = 0;

    // What each particle shows: an atlas frame if named, else a picture file, else a soft dot.
    std::string frame;
    std::string picture;
    BlendMode blend = BlendMode::Additive;

    bool operator==(const ParticleConfig&) const = default;
};

}  // namespace engine
