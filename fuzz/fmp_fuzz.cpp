// libFuzzer target: any bytes as an FMP map file (and as a raw cell file),
// then every operation on what was loaded.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fmp_exercise.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"

namespace {

std::string g_root;

void Install() {
    plat::InstallHeadless({.root = g_root, .journal = false});
    plat::Graphics(640, 480, 0, 60, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static long runs = 0;
    if (g_root.empty()) {
        char tmpl[] = "/tmp/fmp-fuzz-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        g_root = tmpl;
    }
    // A fresh platform now and then keeps the printed lines from piling up.
    if (runs++ % 4096 == 0) Install();

    const std::string path = g_root + "/m.fmp";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    MappyMap map;
    map.MapLoad("m.fmp", 2);
    map.MapLoadMAR("m.fmp");
    fmp_fuzz::ExerciseMap(map);
    return 0;
}
