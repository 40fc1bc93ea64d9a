// libFuzzer target: any bytes as config.dat, read, saved and read again.
#include "fuzz_root.hpp"
#include "text_exercise.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_inputs::KeepPlatformFresh();
    fuzz_inputs::ExerciseSettings(fuzz_inputs::ScratchRoot(), data, size);
    return 0;
}
