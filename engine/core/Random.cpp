#include "engine/core/Random.h"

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

void Random::seed(long value) {
    state_ = ((uint64_t(uint32_t(value)) << 16) | 0x330E) & kMask;
}

long Random::next() {
    state_ = (kMultiplier * state_ + kIncrement) & kMask;
    return long(state_ >> 17);
}

}  // namespace engine
