// libFuzzer target: any bytes as an Ogg Vorbis sound file, loaded, played
// and mixed.
#include "checksum_mend.hpp"
#include "fuzz_root.hpp"
#include "media_exercise.hpp"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

// Mutations mostly get their page checksums mended, so that they reach the
// headers and packets behind them; one in eight keeps a broken checksum.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, max_size);
    if (seed % 8 != 0 && size > 1) fuzz_inputs::MendOggChecksums(data + 1, size - 1);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The exercise installs a backend of its own for every input.
    fuzz_inputs::ExerciseSound(fuzz_inputs::ScratchRoot(), data, size);
    return 0;
}
