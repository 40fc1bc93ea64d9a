#include "game/textfile.hpp"

namespace game {

// Opens a text file for reading, closing and refusing one larger than kMostTextFileBytes.
plat::Stream opentextfile(const std::string& path) {
    plat::Stream f = plat::ReadFile(path);
    if (f && plat::StreamSize(f) > kMostTextFileBytes) {
        plat::CloseFile(f);
        return nullptr;
    }
    return f;
}

}  // namespace game
