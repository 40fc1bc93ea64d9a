// libFuzzer target: any bytes as an image file, loaded whole and in cells
// and drawn over the view.
#include "checksum_mend.hpp"
#include "fuzz_root.hpp"
#include "media_exercise.hpp"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

// Mutations mostly get their chunk checksums mended, so that they reach the
// header and chunks behind them; one in eight keeps a broken checksum. The
// first four bytes are the cell parameters, not the file.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, max_size);
    if (seed % 8 != 0 && size > 4) fuzz_inputs::MendPngChecksums(data + 4, size - 4);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_inputs::KeepPlatformFresh();
    fuzz_inputs::ExerciseImage(fuzz_inputs::ScratchRoot(), data, size);
    return 0;
}
