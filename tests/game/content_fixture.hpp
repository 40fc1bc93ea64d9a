// A small, complete set of game files written into a test's root: every
// sprite strip, picture and font with its exact cell count, the four tables,
// the credits and a few short sounds. Cells are solid colours (see cellcolour)
// so that pixels tell which cell was drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scratch_dir.hpp"

namespace gametest {

struct ContentOptions {
    bool sounds = true;              // effects and songs 0 and 11 (and each level's song)
    std::vector<int> levels = {1, 2, 3};  // levels with a name, a song and an .fmp file
    std::string credits = "Made here\n\nThanks for playing\n";
    bool credits_file = true;
};

// 0xRRGGBB of cell k of a strip: distinct for every strip id and cell.
uint32_t cellcolour(int strip, int cell);

// Strip ids used for the colours, in the order the files are listed.
enum Strip {
    kPibbit, kProjectiles, kVehicles, kCollectables, kEnemies, kWaterEnemies, kMisc, kWater,
    kMapIcons, kLevelIcons, kAccessories, kElevator, kExplosion, kOneUp, kBubble, kLogo,
    kBosses, kDamage, kFontMain, kFontSmall, kFontTiny, kMap, kEnd, kTitleBack, kTitleMiddle,
    kTitleFront,
};

// A PNG of cols x rows cells of w x h, cell k filled with cellcolour(strip, k).
std::string stripPng(int strip, int w, int h, int cols, int rows);
// An RGB PNG (no alpha channel) of the given 0xRRGGBB pixels, row by row.
std::string pixelsPng(int w, int h, const std::vector<uint32_t>& rgb);
// An Ogg Vorbis tone of the given length (mono, 22050 Hz); cached per length.
std::string toneOgg(double seconds);

void writecontent(const testing_support::ScratchDir& dir, const ContentOptions& options = {});

// Level n's name as written by writecontent.
std::string levelname(int n);

}  // namespace gametest
