// What the settings and table fuzz targets do with one input, shared with
// the tests that replay their findings. The platform must be installed with
// its root at `root`.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/config.hpp"
#include "game/globals.hpp"
#include "game/state.hpp"

namespace fuzz_inputs {

inline void WriteTextFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The whole input is config.dat. What is read must survive a save and a
// second read unchanged.
inline void ExerciseSettings(const std::filesystem::path& root, const uint8_t* data, size_t size) {
    WriteTextFile(root / "config.dat", data, size);
    game::ResetGlobals();
    game::readconfig();
    const int before[] = {game::fullscreen,    game::volume_music,  game::volume_sound,
                          game::control_left,  game::control_right, game::control_up,
                          game::control_down,  game::control_shoot, game::control_jump,
                          game::level_reached};
    game::writeconfig();
    game::ResetGlobals();
    game::readconfig();
    const int after[] = {game::fullscreen,    game::volume_music,  game::volume_sound,
                         game::control_left,  game::control_right, game::control_up,
                         game::control_down,  game::control_shoot, game::control_jump,
                         game::level_reached};
    for (size_t i = 0; i < sizeof before / sizeof before[0]; ++i)
        if (before[i] != after[i]) std::abort();  // a saved setting read back differently
}

// The first byte picks the table (actors, levels, weapons, vehicles); the
// rest is its file.
inline void ExerciseTable(const std::filesystem::path& root, const uint8_t* data, size_t size) {
    static const char* const kNames[] = {"actors.dat", "levels.dat", "weapons.dat", "vehicles.dat"};
    const char* name = kNames[size > 0 ? data[0] % 4 : 0];
    const size_t skip = size > 0 ? 1 : 0;
    WriteTextFile(root / "data" / name, data + skip, size - skip);
    game::ResetGlobals();
    if (game::readtable(std::string("data\\") + name) != 1) std::abort();  // the file is there
}

}  // namespace fuzz_inputs
