#pragma once
// The readers that take bytes from outside, each as one fuzz target on a byte buffer. Each returns
// 0 and traps on a broken promise of its reader (sanitizers catch the rest). The libFuzzer
// binaries and the seed corpus test call the same functions.
#include <cstddef>
#include <cstdint>

namespace fuzz {

int atlas(const uint8_t* data, size_t size);
int particles(const uint8_t* data, size_t size);
int settings(const uint8_t* data, size_t size);
int script(const uint8_t* data, size_t size);
int picture(const uint8_t* data, size_t size);

// Log lines go nowhere and are dropped, so a long run neither floods the terminal nor grows.
void quietLog();

}  // namespace fuzz
