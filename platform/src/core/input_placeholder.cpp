// Weak placeholder bodies until the input state lands; the real
// definitions replace them.
#include "plat/input_events.hpp"
#include "plat/platform.hpp"

namespace plat {

__attribute__((weak)) void PostKey(int, bool, bool) {}
__attribute__((weak)) void PostJoyButton(int, bool) {}
__attribute__((weak)) void PostJoyAxis(int, float) {}
__attribute__((weak)) void PostQuit() { End(); }

}  // namespace plat
