// libFuzzer target: any bytes as one of the four data tables.
#include "fuzz_root.hpp"
#include "text_exercise.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_inputs::KeepPlatformFresh();
    fuzz_inputs::ExerciseTable(fuzz_inputs::ScratchRoot(), data, size);
    return 0;
}
