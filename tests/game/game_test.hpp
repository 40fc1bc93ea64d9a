// Shared set-up of the game tests: fresh globals, a scratch root and the
// headless backend installed over it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/globals.hpp"
#include "game/state.hpp"
#include "plat/headless.hpp"
#include "plat/journal.hpp"
#include "support/scratch_dir.hpp"

namespace gametest {

inline bool endswith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One run of glyphs drawn with one font, on one row, in one colour.
struct DrawnText {
    std::string glyphs;  // the characters drawn, without the blanks between them
    float x = 0, y = 0;  // the first glyph's position
    int r = 255, g = 255, b = 255;
    float sx = 1, sy = 1;
};

// Reads the texts of a frame back from its draw trace. font is the font's
// file name ("tiny.png", "small.png", "main.png").
inline std::vector<DrawnText> texts(const std::vector<plat::DrawCall>& draws,
                                    const std::string& font) {
    std::vector<DrawnText> out;
    bool open = false;
    for (const plat::DrawCall& d : draws) {
        const bool glyph = d.kind == plat::DrawCall::kImage && endswith(d.image, font) &&
                           d.image.find("fonts") != std::string::npos;
        if (!glyph) {
            open = false;
            continue;
        }
        DrawnText* last = open ? &out.back() : nullptr;
        if (!last || last->y != d.y || last->r != d.r || last->g != d.g || last->b != d.b) {
            out.push_back({"", d.x, d.y, d.r, d.g, d.b, d.sx, d.sy});
            last = &out.back();
            open = true;
        }
        last->glyphs += static_cast<char>(d.frame + 33);
    }
    return out;
}

// The draws of one image (by file name) in a frame.
inline std::vector<plat::DrawCall> drawsof(const std::vector<plat::DrawCall>& draws,
                                           const std::string& file) {
    std::vector<plat::DrawCall> out;
    for (const plat::DrawCall& d : draws)
        if (d.kind == plat::DrawCall::kImage && endswith(d.image, file)) out.push_back(d);
    return out;
}

// The text as the fonts draw it: upper case, blanks gone.
inline std::string glyphsof(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ') continue;
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    return out;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::ResetGlobals();
        install();
    }
    void TearDown() override { game::ResetGlobals(); }

    // Reinstalls the backend, e.g. with joysticks or another start clock.
    plat::HeadlessBackend& install(plat::HeadlessConfig config = {}) {
        config.root = dir.str();
        backend = &plat::InstallHeadless(config);
        return *backend;
    }

    // True when some printed line contains every one of the given parts.
    bool printed(std::initializer_list<std::string> parts) const {
        for (const std::string& line : backend->printed()) {
            bool all = true;
            for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    testing_support::ScratchDir dir;
    plat::HeadlessBackend* backend = nullptr;
};

}  // namespace gametest
