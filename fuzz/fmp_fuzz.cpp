// libFuzzer target: any bytes as an FMP map file (and as a raw cell file),
// then every operation on what was loaded.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fmp_exercise.hpp"
#include "fuzz_root.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_inputs::KeepPlatformFresh();
    const std::string path = fuzz_inputs::ScratchRoot() + "/m.fmp";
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
