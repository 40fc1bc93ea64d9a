// Writes the seed inputs of the image and sound fuzz targets: small PNG
// files of every colour type (behind the four cell bytes image_fuzz reads
// first) and short Ogg Vorbis files (behind sound_fuzz's flag byte).
//   media_seeds <folder>      writes <folder>/image/ and <folder>/sound/
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/ogg_fixtures.hpp"
#include "support/png_fixtures.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::OggTone;
using testing_support::PngRecipe;

// Writes head, then body, into one file, replacing any earlier one. For the image seeds the head
// is the four cell bytes; for the sound seeds it is the one flag byte.
void Write(const fs::path& file, const std::string& head, const std::string& body) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << head << body;
}

// Gives n samples that step by 37 and wrap at max + 1. With max 3 the run is 0, 1, 2, 3, 0, …, so
// every value stays a legal index into a four-entry palette.
std::vector<uint16_t> Ramp(size_t n, int max) {
    std::vector<uint16_t> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint16_t>((i * 37) % (static_cast<size_t>(max) + 1));
    return s;
}

}  // namespace

// Expects exactly one argument, the output folder. Both subfolders are created, with any missing
// parents, before anything is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: media_seeds <folder>\n");
        return 2;
    }
    const fs::path image = fs::path(argv[1]) / "image", sound = fs::path(argv[1]) / "sound";
    fs::create_directories(image);
    fs::create_directories(sound);

    struct ImageSeed {
        const char* name;
        std::string cells;  // cell width, height, first cell, count (+ 0x80: masked)
        PngRecipe recipe;
    };
    // An 8 x 4 image at 4 bits per sample needs 32 samples. Entry 0 has the same colour that
    // ExerciseImage sets as the mask colour, and trns gives alphas to the first three entries.
    PngRecipe palette{.width = 8, .height = 4, .colour_type = 3, .bit_depth = 4};
    palette.palette = {{255, 0, 255}, {10, 20, 30}, {200, 100, 50}, {0, 0, 0}};
    palette.trns = {0, 255, 128};
    palette.samples = Ramp(32, 3);
    // Take the cell bytes 04 04 00 83 as an example: 4 x 4 cells starting at cell 0, a count of
    // 0x83 % 16 = 3, and bit 0x80 set, so the image loads with DEFAULT_FLAGS.
    const ImageSeed seeds[] = {
        {"rgb-cells", std::string("\x04\x04\x00\x83", 4),
         {.width = 8, .height = 8, .colour_type = 2, .samples = Ramp(8 * 8 * 3, 255)}},
        {"rgba", std::string("\x03\x05\x01\x02", 4),
         {.width = 6, .height = 5, .colour_type = 6, .samples = Ramp(6 * 5 * 4, 255)}},
        {"grey16-trns", std::string("\x02\x02\x00\x84", 4),
         {.width = 4, .height = 4, .colour_type = 0, .bit_depth = 16, .samples = Ramp(16, 65535), .trns = {0}}},
        {"grey-alpha-interlaced", std::string("\x05\x01\x02\x01", 4),
         {.width = 5, .height = 3, .colour_type = 4, .samples = Ramp(5 * 3 * 2, 255), .interlaced = true}},
        {"palette4", std::string("\x08\x02\x00\x82", 4), palette},
    };
    // Each seed file is named after its seed and holds its cell bytes followed by the PNG data.
    for (const ImageSeed& s : seeds) Write(image / s.name, s.cells, testing_support::PngBytes(s.recipe));

    // ExerciseSound reads bit 0 of the first byte as its load flags, so '\1' marks the looping
    // seed. The seeds vary the sample rate and the channel count.
    Write(sound / "mono-22050", std::string(1, '\0'),
          testing_support::OggToneBytes({.rate = 22050, .channels = 1, .frames = 300}));
    Write(sound / "stereo-44100-loop", std::string(1, '\1'),
          testing_support::OggToneBytes({.rate = 44100, .channels = 2, .frames = 500}));
    Write(sound / "mono-8000", std::string(1, '\0'),
          testing_support::OggToneBytes({.rate = 8000, .channels = 1, .frames = 200}));
    Write(sound / "stereo-48000", std::string(1, '\0'),
          testing_support::OggToneBytes({.rate = 48000, .channels = 2, .frames = 300}));
    return 0;
}
