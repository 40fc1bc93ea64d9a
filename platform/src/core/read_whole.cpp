/*
 * Loads a whole file into a string, sized from its end position, then read in one call.
 */
#include <cstdio>

#include "internal.hpp"

namespace plat::detail {

bool ReadWholeFile(const std::string& file, std::string& bytes) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        // Fails unless every byte arrives; bytes then keeps its new size and whatever was read.
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok;
}

}  // namespace plat::detail
