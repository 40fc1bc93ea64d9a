// How our libpng calls report trouble: an error is kept as text and ends the
// call through longjmp; warnings (colour profiles and the like) stay quiet.
#pragma once

#include <png.h>

#include <cstring>

namespace plat::detail {

struct PngFailure {
    char message[200];
};

inline void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    if (failure) {
        std::strncpy(failure->message, message ? message : "unknown error", sizeof failure->message - 1);
        failure->message[sizeof failure->message - 1] = '\0';
    }
    png_longjmp(png, 1);
}

inline void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace plat::detail
