// libFuzzer target: any bytes as an image file, loaded whole and in cells
// and drawn over the view.
#include "fuzz_root.hpp"
#include "media_exercise.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_inputs::KeepPlatformFresh();
    fuzz_inputs::ExerciseImage(fuzz_inputs::ScratchRoot(), data, size);
    return 0;
}
