#pragma once
// The 48-bit linear congruential generator of the C library's lrand48/srand48, computed by us so a
// given seed gives the same sequence on every platform.
#include <cstdint>

namespace engine {

class Random {
  public:
    static Random& shared();
    // As srand48: the high 32 bits of the state come from the seed's low 32, the low 16 are 0x330E.
    // 64 bits wide on every target: a seconds count passes 2^31 in 2038.
    void seed(int64_t value);
    // Seeds from a clock's seconds; a value no integer holds (not finite) seeds 0.
    void seedFromSeconds(double seconds);
    // As lrand48: a non-negative 31-bit integer.
    long next();
    uint64_t state() const { return state_; }

  private:
    uint64_t state_ = 0x1234ABCD330EULL;
};

}  // namespace engine
