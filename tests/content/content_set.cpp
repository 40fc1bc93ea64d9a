/*
 * Supplies the content tests with fixed lists of sprite sheets, fonts, effects, songs and themes,
 * along with helpers for their data. The helpers start a headless platform, read single pixels,
 * parse key=value tables and decode Ogg Vorbis into 16-bit PCM. Each list is a function-local
 * static built on first call and returned by reference, so every test shares one copy. The art
 * tests call start_platform in SetUp before loading any image, while decode_ogg and read_table use
 * plain files.
 */
#include "content_set.hpp"

#include <vorbis/vorbisfile.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "kit/sfx.hpp"
#include "plat/headless.hpp"

namespace content_test {

// A cell size of 0 marks an image that the art test loads whole with LoadImage instead of as a
// strip.
const std::vector<Strip>& sprites() {
    static const std::vector<Strip> list = {
        {"pibbit.png", 32, 32, 30},      {"projectiles.png", 32, 32, 16}, {"vehicles.png", 64, 64, 16},
        {"collectables.png", 32, 32, 20}, {"enemies.png", 32, 32, 60},    {"waterenemies.png", 64, 32, 18},
        {"misc.png", 64, 64, 8},          {"water.png", 32, 32, 20},      {"mapicons.png", 16, 16, 2},
        {"levelicons.png", 32, 32, 18},   {"accessories.png", 32, 32, 8}, {"elevator.png", 0, 0, 1},
        {"explosion.png", 32, 32, 6},     {"xtralife.png", 32, 32, 4},    {"bubble.png", 0, 0, 1},
        {"logo.png", 0, 0, 1},            {"boss.png", 256, 128, 2},      {"damage.png", 8, 128, 64},
    };
    return list;
}

const std::vector<FontCells>& fonts() {
    static const std::vector<FontCells> list = {
        {"main.png", 32, 32, 24}, {"small.png", 24, 24, 20}, {"tiny.png", 16, 16, 12}};
    return list;
}

const std::vector<std::string>& effects() {
    // The lambda runs once and gives 8 + 8 + 11 + 4 + 12 = 43 names.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> l;
        for (int i = 0; i < 8; ++i) l.push_back("weapon" + std::to_string(i));
        for (int i = 0; i < 8; ++i) l.push_back("vehicle" + std::to_string(i));
        for (int i = 0; i < 11; ++i) l.push_back("die" + std::to_string(i));
        for (int i = 0; i < 4; ++i) l.push_back("levelexit" + std::to_string(i));
        for (const char* n : {"jump", "collect", "menuenter", "menumove", "balloonon", "balloonpop", "cage",
                              "splashin", "splashout", "explosion", "ufo", "beam"})
            l.push_back(n);
        return l;
    }();
    return list;
}

const std::vector<std::string>& repeating_effects() {
    static const std::vector<std::string> list = [] {
        // This reads the source tree's effects list, not the game directory. An unopenable file
        // throws nothing here, and the audio test asserts that the resulting list is not empty.
        std::ifstream in(std::string(BRACKENWYN_SOURCE_DIR) + "/content/sounds/effects.txt");
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> names;
        for (const kit::Sfx& sfx : kit::parse_sfx(text.str()))
            if (sfx.loop) names.push_back(sfx.name);
        return names;
    }();
    return list;
}

const std::vector<int>& songs() {
    // The order is not numeric; the tests only iterate it.
    static const std::vector<int> list = {0, 11, 1, 2, 3, 4, 5, 6, 7, 8};
    return list;
}

const std::vector<int>& themes() {
    static const std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
    return list;
}

std::string game_dir() { return BRACKENWYN_GAME_DIR; }

void start_platform() {
    // The mask colour is set here, before any test loads an image.
    plat::InstallHeadless({.root = game_dir()});
    plat::SetMaskColor(255, 0, 255);
}

uint32_t pixel(const plat::Image& image, int frame, int x, int y) {
    // Each call locks and unlocks the frame for a single read, so scanning a whole image costs one
    // lock per pixel.
    plat::Pixmap p = plat::LockImage(image, frame, 1, 0);
    uint32_t v = plat::ReadPixel(p, x, y);
    plat::UnlockImage(image, frame);
    return v;
}

std::vector<std::string> read_lines(const std::string& file) {
    // Binary mode keeps a '\r' at the end of CRLF lines, since getline splits only on '\n'.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A line whose key is row_key starts the row named by its value, so "id=3" then "name=x" gives
// t[3]["name"] = "x". Keys before any row go to row 0, a repeated key keeps its last value, and a
// non-numeric row value makes stoi throw.
Table read_table(const std::string& file, const std::string& row_key) {
    Table t;
    int row = 0;
    for (const std::string& line : read_lines(file)) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == row_key) {
            row = std::stoi(value);
            // This creates the row even if no keys follow it.
            t[row];
        } else {
            t[row][key] = value;
        }
    }
    return t;
}

Pcm decode_ogg(const std::string& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) throw std::runtime_error("not an Ogg Vorbis file: " + path);
    Pcm pcm;
    vorbis_info* info = ov_info(&vf, -1);
    pcm.channels = info->channels;
    pcm.rate = info->rate;
    char buf[8192];
    int section = 0;
    for (;;) {
        // The arguments ask for little-endian, 16-bit, signed output, and n is a byte count of at
        // most 8192.
        long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (n == 0) break;
        if (n < 0) {
            // The file is closed on both the error path and the normal path.
            ov_clear(&vf);
            throw std::runtime_error("damaged stream in " + path);
        }
        const int16_t* s = reinterpret_cast<const int16_t*>(buf);
        // Samples stay interleaved by channel; n bytes hold n / 2 samples.
        pcm.samples.insert(pcm.samples.end(), s, s + n / 2);
    }
    ov_clear(&vf);
    return pcm;
}

}  // namespace content_test
