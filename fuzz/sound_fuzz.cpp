// libFuzzer target: any bytes as an Ogg Vorbis sound file, loaded, played
// and mixed.
#include "fuzz_root.hpp"
#include "media_exercise.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The exercise installs a backend of its own for every input.
    fuzz_inputs::ExerciseSound(fuzz_inputs::ScratchRoot(), data, size);
    return 0;
}
