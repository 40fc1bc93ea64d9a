// Weak placeholder bodies until the display half lands;
// the real definitions replace them.
#include "sdl/sdl_backend.hpp"

namespace plat {

__attribute__((weak)) bool SdlBackend::open_display(int, int, bool, const std::string&) { return false; }
__attribute__((weak)) void SdlBackend::close_display() {}
__attribute__((weak)) void SdlBackend::present(const uint32_t*, int, int) {}
__attribute__((weak)) void SdlBackend::set_cursor_visible(bool) {}
__attribute__((weak)) void SdlBackend::represent() {}

}  // namespace plat
