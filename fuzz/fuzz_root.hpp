// The scratch folder a fuzz target writes its input to, and a fresh headless
// platform now and then, so the printed lines it keeps do not pile up.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "plat/headless.hpp"
#include "plat/platform.hpp"

namespace fuzz_inputs {

inline const std::string& ScratchRoot() {
    static const std::string root = [] {
        char tmpl[] = "/tmp/brackenwyn-fuzz-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        return std::string(tmpl);
    }();
    return root;
}

// Installs the headless platform with a 640 x 480 display on the first call
// and every 4096th after it.
inline void KeepPlatformFresh() {
    static long runs = 0;
    if (runs++ % 4096 != 0) return;
    plat::InstallHeadless({.root = ScratchRoot(), .journal = false});
    plat::Graphics(640, 480, 0, 60, 0);
}

}  // namespace fuzz_inputs
