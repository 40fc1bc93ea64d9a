/*
 * Builds a small set of game files in memory and writes them into a test's scratch root. Images
 * are PNG strips whose cells are solid colours from cellcolour: stripPng lays the cells out and
 * pixelsPng encodes them with libpng's simplified writer. toneOgg encodes a sine tone with
 * libvorbis and libogg. writecontent calls these and writes the tables as plain text. Encoded PNGs
 * and tones are kept in function-local static maps that last for the whole test process, so later
 * tests reuse the same bytes.
 */
#include "content_fixture.hpp"

#include <png.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace gametest {

uint32_t cellcolour(int strip, int cell) {
    // Never magenta, never black, never white.
    const uint32_t r = static_cast<uint32_t>(16 + (strip * 37) % 200);
    // Green takes 224 steps before it repeats, because 3 and 224 share no factor; blue changes
    // every 75 cells. For example, strip 2, cell 80 gives r 90, g 32 and b 92, which is 0x5A205C.
    const uint32_t g = static_cast<uint32_t>(16 + (cell * 3) % 224);
    const uint32_t b = static_cast<uint32_t>(40 + (cell / 75) * 50 + strip % 7);
    return (r << 16) | (g << 8) | b;
}

// Cells are numbered row-major. With cols 10 and 32x32 cells, pixel (70, 40) lies in row 1, column
// 2, so it is cell 12.
std::string stripPng(int strip, int w, int h, int cols, int rows) {
    const int width = w * cols, height = h * rows;
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                cellcolour(strip, (y / h) * cols + x / w);
    return pixelsPng(width, height, pixels);
}

// Splits each 0xRRGGBB value into three bytes and asks libpng for the output size first, with a
// null buffer. It then writes into a string of that size and trims the string to the size actually
// written. Either failure throws runtime_error.
std::string pixelsPng(int width, int height, const std::vector<uint32_t>& pixels) {
    std::vector<png_byte> rgb(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgb[i * 3] = static_cast<png_byte>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<png_byte>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<png_byte>(pixels[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // A row stride of 0 lets libpng derive the stride from the width and PNG_FORMAT_RGB.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr))
        throw std::runtime_error("png size");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr))
        throw std::runtime_error("png write");
    out.resize(size);
    return out;
}

std::string toneOgg(double seconds) {
    // The cache key is the exact double, so only identical lengths share an entry.
    static std::map<double, std::string> cache;
    auto found = cache.find(seconds);
    if (found != cache.end()) return found->second;

    const int rate = 22050;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // The stream is mono at 22050 Hz with VBR quality 0.1.
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.1f) != 0) throw std::runtime_error("vorbis init");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);

    std::string out;
    auto page_out = [&](ogg_page& og) {
        out.append(reinterpret_cast<const char*>(og.header), og.header_len);
        out.append(reinterpret_cast<const char*>(og.body), og.body_len);
    };
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) page_out(og);

    // For example, 0.25 s gives lround(5512.5) = 5513 samples: five chunks of 1024 and one of 393.
    const long total = std::lround(seconds * rate);
    long done = 0;
    bool eos = false, ended = false;
    while (!eos) {
        const long n = std::min(1024L, total - done);
        if (ended) {
            // everything is handed over; only blocks remain to be flushed
        } else if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                buffer[0][i] = 0.25f * static_cast<float>(std::sin((done + i) * 0.05));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            // Writing 0 samples marks the end of input. The ended flag keeps this from being sent
            // twice while the remaining blocks drain.
            vorbis_analysis_wrote(&vd, 0);
            ended = true;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    page_out(og);
                    // The outer loop ends only once a page carrying the end-of-stream flag has
                    // been written out.
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // The states are cleared in the reverse order of their initialisation.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    cache[seconds] = out;
    return out;
}

std::string levelname(int n) { return "Level " + std::to_string(n); }

// Writes every image strip and font, actors.dat, levels.dat, weapons.dat and vehicles.dat.
// Depending on options, it also writes the credits and the sounds.
void writecontent(const testing_support::ScratchDir& dir, const ContentOptions& options) {
    static std::map<std::string, std::string> pngs;
    auto strip = [&](const std::string& file, int id, int w, int h, int cols, int rows) {
        // The key holds the file and its cell size but not the id or the grid. This works here
        // because each file is always written with the same arguments.
        const std::string key = file + "/" + std::to_string(w) + "/" + std::to_string(h);
        auto& bytes = pngs[key];
        // An empty entry means the PNG has not been encoded yet in this process.
        if (bytes.empty()) bytes = stripPng(id, w, h, cols, rows);
        dir.write(file, bytes);
    };
    strip("media/images/pibbit.png", kPibbit, 32, 32, 10, 3);
    strip("media/images/projectiles.png", kProjectiles, 32, 32, 16, 1);
    strip("media/images/vehicles.png", kVehicles, 64, 64, 8, 2);
    strip("media/images/collectables.png", kCollectables, 32, 32, 20, 1);
    strip("media/images/enemies.png", kEnemies, 32, 32, 10, 6);
    strip("media/images/waterenemies.png", kWaterEnemies, 64, 32, 9, 2);
    strip("media/images/misc.png", kMisc, 64, 64, 8, 1);
    strip("media/images/water.png", kWater, 32, 32, 20, 1);
    strip("media/images/mapicons.png", kMapIcons, 16, 16, 2, 1);
    strip("media/images/levelicons.png", kLevelIcons, 32, 32, 18, 1);
    strip("media/images/accessories.png", kAccessories, 32, 32, 8, 1);
    strip("media/images/elevator.png", kElevator, 64, 16, 1, 1);
    strip("media/images/explosion.png", kExplosion, 32, 32, 6, 1);
    strip("media/images/xtralife.png", kOneUp, 32, 32, 4, 1);
    strip("media/images/bubble.png", kBubble, 8, 8, 1, 1);
    strip("media/images/logo.png", kLogo, 200, 100, 1, 1);
    strip("media/images/boss.png", kBosses, 256, 128, 2, 1);
    strip("media/images/damage.png", kDamage, 8, 128, 32, 2);
    strip("media/fonts/main.png", kFontMain, 32, 32, 16, 4);
    strip("media/fonts/small.png", kFontSmall, 24, 24, 16, 4);
    strip("media/fonts/tiny.png", kFontTiny, 16, 16, 16, 4);
    strip("media/backdrops/nz.png", kMap, 640, 480, 1, 1);
    strip("media/backdrops/end.png", kEnd, 640, 480, 1, 1);
    strip("media/backdrops/bg1.png", kTitleBack, 640, 480, 1, 1);
    strip("media/backdrops/mg0.png", kTitleMiddle, 640, 64, 1, 1);
    strip("media/backdrops/fg0.png", kTitleFront, 640, 64, 1, 1);

    std::string actors;
    // Writes eleven actor records, with ids 0 to 10.
    for (int k = 0; k <= 10; ++k)
        actors += "actorid=" + std::to_string(k) + "\nspeed=2\nhealth=1\nbreath=10\nvehicle=-1\n";
    dir.write("data/actors.dat", actors);
    std::string levels;
    // Level n sits at (100 + 20n, 400 - 20n) on the map, for example (160, 340) for level 3. Each
    // level uses song n.
    for (int n : options.levels) {
        levels += "id=" + std::to_string(n) + "\nname=" + levelname(n) +
                  "\nlevelx=" + std::to_string(100 + 20 * n) +
                  "\nlevely=" + std::to_string(400 - 20 * n) +
                  "\nfg=-1\nmg=-1\nbg=-1\ntime=-1\nmusic=" + std::to_string(n) + "\n";
        // The .fmp file holds only the bytes "FORM". FlowTest's writemap replaces it when a test
        // needs a real map.
        dir.write("data/levels/" + std::to_string(n) + ".fmp", "FORM");
    }
    dir.write("data/levels.dat", levels);
    dir.write("data/weapons.dat", "id=1\nxspeed=4\npower=1\n");
    dir.write("data/vehicles.dat", "id=0\nchangeto=-1\nxspeed=5\n");
    // With credits_file false, endgame.dat is not written at all.
    if (options.credits_file) dir.write("data/endgame.dat", options.credits);

    if (options.sounds) {
        // All fifteen effects share one 0.25 s tone.
        const std::string effect = toneOgg(0.25);
        for (const char* name : {"jump", "collect", "menuenter", "menumove", "balloonon",
                                 "balloonpop", "cage", "splashin", "splashout", "explosion",
                                 "ufo", "beam", "weapon1", "die0", "levelexit1"})
            dir.write(std::string("media/sounds/") + name + ".ogg", effect);
        // A 1 s tone serves as song 0, song 11 and every listed level's song.
        const std::string song = toneOgg(1.0);
        dir.write("media/sounds/music0.ogg", song);
        dir.write("media/sounds/music11.ogg", song);
        for (int n : options.levels)
            dir.write("media/sounds/music" + std::to_string(n) + ".ogg", song);
    }
}

}  // namespace gametest
