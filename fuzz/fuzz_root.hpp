// The scratch folder a fuzz target writes its input to, and a fresh headless
// platform now and then, so the printed lines it keeps do not pile up.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "plat/headless.hpp"
#include "plat/platform.hpp"

namespace fuzz_inputs {

// Made on first use and removed when the fuzzer exits.
inline const std::string& ScratchRoot() {
    static char made[] = "/tmp/brackenwyn-fuzz-XXXXXX";  // still there in the exit handler
    static const std::string root = [] {
        if (!mkdtemp(made)) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return std::string(made);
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
