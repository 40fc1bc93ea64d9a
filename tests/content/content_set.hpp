// What the game loads at start-up, and helpers to look at the generated files
// as the game sees them (through the platform's own loaders).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plat/platform.hpp"

namespace content_test {

struct Strip {
    std::string file;  // below media\images
    int cellw, cellh, cells;  // cellw 0: a single picture
};

// Every sprite in start-up order, with the cell sizes and counts it is cut into.
const std::vector<Strip>& sprites();
// The bitmap fonts (below media\fonts): cell size and advance.
struct FontCells {
    std::string file;
    int cellw, cellh, advance;
};
const std::vector<FontCells>& fonts();
// Every effect file the start-up loads, without ".ogg".
const std::vector<std::string>& effects();
// The effects the game plays over and over (the saucer's hum, the vehicles),
// as the effects source marks them for the synthesiser (loop=1).
const std::vector<std::string>& repeating_effects();
// Every song: 0, 11 and one per level theme.
const std::vector<int>& songs();
// Themes the levels may name in levels.dat: bg, mg and fg numbers.
const std::vector<int>& themes();

std::string game_dir();
// Installs the headless backend rooted at the game folder, mask colour set
// as the game sets it before loading.
void start_platform();

// Pixel (x, y) of one frame as 0xAARRGGBB.
uint32_t pixel(const plat::Image& image, int frame, int x, int y);
inline int alpha(uint32_t argb) { return int(argb >> 24); }

// A data table read with plain key=value splitting: row id -> key -> value.
using Table = std::map<int, std::map<std::string, std::string>>;
Table read_table(const std::string& file, const std::string& row_key);
std::vector<std::string> read_lines(const std::string& file);

// Decodes an Ogg file with vorbisfile: interleaved samples and channel count.
struct Pcm {
    std::vector<int16_t> samples;
    int channels = 0;
    long rate = 0;
    std::size_t frames() const { return channels ? samples.size() / std::size_t(channels) : 0; }
};
Pcm decode_ogg(const std::string& path);

}  // namespace content_test
