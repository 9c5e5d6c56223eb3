#pragma once
// The 48-bit linear congruential generator of the C library's lrand48/srand48, computed by us so a
// given seed gives the same sequence on every platform.
#include <cstdint>

namespace engine {

class Random {
  public:
    static Random& shared();
    // As srand48: the high 32 bits of the state come from the seed, the low 16 are 0x330E.
    void seed(long value);
    // As lrand48: a non-negative 31-bit integer.
    long next();
    uint64_t state() const { return state_; }

  private:
    uint64_t state_ = 0x1234ABCD330EULL;
};

}  // namespace engine
