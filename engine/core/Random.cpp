#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kIncrement = 0xB;
constexpr uint64_t kMask = (1ULL << 48) - 1;
}  // namespace

Random& Random::shared() {
    static Random instance;
    return instance;
}

void Random::seed(int64_t value) {
    state_ = ((uint64_t(uint32_t(value)) << 16) | 0x330E) & kMask;
}

void Random::seedFromSeconds(double seconds) {
    // Only the low 32 bits are kept, so whole seconds modulo 2^32 seed the same as the seconds do.
    seed(std::isfinite(seconds) ? int64_t(uint64_t(std::fmod(std::trunc(seconds), 0x1p32) + 0x1p32))
                                : 0);
}

long Random::next() {
    state_ = (kMultiplier * state_ + kIncrement) & kMask;
    return long(state_ >> 17);
}

}  // namespace engine
