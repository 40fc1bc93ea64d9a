// Bitmap text alignment arithmetic and sprite placement, read back through
// the draw trace and the presented pixels.
#include "content_fixture.hpp"
#include "game/sprite.hpp"
#include "game/text.hpp"
#include "game_test.hpp"
#include "plat/platform.hpp"

namespace {

using gametest::GameTest;
using namespace game;

// SetUp writes the content without sounds, opens 640 × 480 graphics and builds two fonts. The
// tests show small advancing 20 pixels a glyph with 24-pixel-high cells, and main advancing 24.
class TextTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gametest::writecontent(dir, {.sounds = false});
        plat::Graphics(640, 480, 0, 60, 0);
        small = typ_text::make("small.png", 24, 24, 20);
        main = typ_text::make("main.png", 32, 32, 24);
        ASSERT_NE(small.image, nullptr);
    }
    // The glyphs drawn since the last call: (cell, x, y).
    std::vector<std::array<float, 3>> glyphs() {
        // Keeps only image draws and then empties the journal's draw list, so each call returns
        // just the glyphs drawn since the previous call.
        auto& draws = plat::GetJournal().draws;
        std::vector<std::array<float, 3>> out;
        for (const plat::DrawCall& d : draws)
            if (d.kind == plat::DrawCall::kImage)
                out.push_back({static_cast<float>(d.frame), d.x, d.y});
        draws.clear();
        return out;
    }
    typ_text small, main;
};

using G = std::vector<std::array<float, 3>>;

TEST_F(TextTest, HorizontalAlignment) {
    // Alignment 1 centres: 4 glyphs × 20 = 80, half is 40, so the first glyph is at 320 − 40 =
    // 280. Alignment 2 right-aligns at 320 − 80 = 240, and alignment 0 starts at x itself.
    small.draw("Play", 320, 100, 1, 0, 1, 1);
    EXPECT_EQ(glyphs(), (G{{47, 280, 100}, {43, 300, 100}, {32, 320, 100}, {56, 340, 100}}));
    small.draw("Play", 320, 100, 2, 0, 1, 1);
    EXPECT_EQ(glyphs(), (G{{47, 240, 100}, {43, 260, 100}, {32, 280, 100}, {56, 300, 100}}));
    small.draw("Play", 320, 100, 0, 0, 1, 1);
    EXPECT_EQ(glyphs(), (G{{47, 320, 100}, {43, 340, 100}, {32, 360, 100}, {56, 380, 100}}));
    // An odd advance width: (3 x 20) / 2 = 30 whole pixels.
    small.draw("abc", 100, 0, 1, 0, 1, 1);
    EXPECT_EQ(glyphs()[0][1], 70);
}

TEST_F(TextTest, VerticalAlignmentIgnoresTheScale) {
    struct Case {
        int valign;
        float sy;
        float y;
    };
    // valign 1 lifts the glyph by half the 24-pixel cell (200 − 12 = 188) and valign 2 by all of
    // it (176). A vertical scale of 2 leaves both offsets unchanged.
    for (const Case& c : {Case{0, 1, 200}, Case{1, 1, 188}, Case{2, 1, 176}, Case{1, 2, 188},
                          Case{2, 2, 176}}) {
        small.draw("A", 50, 200, 0, c.valign, 1, c.sy);
        const G g = glyphs();
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(g[0][2], c.y) << "valign " << c.valign << " sy " << c.sy;
    }
}

TEST_F(TextTest, ScaledAdvanceTruncatesEachStep) {
    main.draw("AAAA", 100, 0, 0, 0, 0.5f, 0.5f);
    // At scale 0.5 each step is 24 × 0.5 = 12.
    EXPECT_EQ(glyphs(), (G{{32, 100, 0}, {32, 112, 0}, {32, 124, 0}, {32, 136, 0}}));
    main.draw("AAAA", 100, 0, 0, 0, 0.7f, 0.7f);
    // At 0.7 each step is 24 × 0.7 = 16.8, cut to 16 on every step, so the glyphs fall at 116, 132
    // and 148 and the shortfall grows along the line.
    EXPECT_EQ(glyphs(), (G{{32, 100, 0}, {32, 116, 0}, {32, 132, 0}, {32, 148, 0}}));
    // Centred at scale 0.5: (4 x 24) / 2 = 48, times 0.5.
    main.draw("AAAA", 100, 0, 1, 0, 0.5f, 0.5f);
    // The half width 48 is scaled to 24, so the first glyph is at 100 − 24 = 76.
    EXPECT_EQ(glyphs()[0][1], 76);
    auto& draws = plat::GetJournal().draws;
    // The glyph draw carries the font's scales, and the x and y scales stay independent.
    main.draw("A", 0, 0, 0, 0, 0.5f, 2);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].sx, 0.5f);
    EXPECT_EQ(draws[0].sy, 2.0f);
    draws.clear();
}

TEST_F(TextTest, BlanksAndCodesWithoutGlyphsStillAdvance) {
    // A blank draws nothing but still advances, so 'b' lands at 40. Upper and lower case use the
    // same cell: 'a' here and 'A' above both draw cell 32.
    small.draw("a b", 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(glyphs(), (G{{32, 0, 0}, {33, 40, 0}}));
    // Only three of the nine characters draw a glyph, yet each one advances 20, so 'Z' in ninth
    // place lands at 8 × 20 = 160.
    small.draw("!`{|}~\x7f\xe9Z", 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(glyphs(), (G{{0, 0, 0}, {63, 20, 0}, {57, 160, 0}}));
    // A newline is not a line break here: 'B' follows at x 40 on the same row.
    small.draw(std::string("A\nB", 3), 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(glyphs(), (G{{32, 0, 0}, {33, 40, 0}}));
}

TEST_F(TextTest, LeavesAlphaBlendAndUnitScale) {
    plat::SetBlend(plat::BLEND_SOLID);
    plat::SetScale(3, 3);
    plat::SetColor(0, 128, 255);
    // An empty string draws nothing, yet it still sets alpha blending and unit scale, and it keeps
    // the colour the caller set.
    small.draw("", 10, 10, 1, 1, 2, 2);
    EXPECT_TRUE(glyphs().empty());
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
    float sx, sy;
    plat::GetScale(sx, sy);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(sy, 1.0f);
    int r, g, b;
    plat::GetColor(r, g, b);
    EXPECT_EQ(r * 65536 + g * 256 + b, 0x0080FF);  // the caller's colour stays
    small.draw("X", 10, 10, 0, 0, 1, 1);
    EXPECT_EQ(plat::GetJournal().draws.at(0).blend, plat::BLEND_ALPHA);
    EXPECT_EQ(plat::GetJournal().draws.at(0).b, 255);
}

TEST_F(TextTest, SpriteIsCentredOnItsPosition) {
    const typ_sprite s = typ_sprite::make("pibbit.png", 1, 32, 32, 30);
    ASSERT_NE(s.image, nullptr);
    plat::SetBlend(plat::BLEND_MASK);
    plat::Cls();
    // A 32-pixel frame drawn at 100 covers 84 to 115 on both axes, from the centre minus 16 to the
    // centre plus 15. The sprite's draw leaves the blend mode as it found it.
    s.draw(100, 100, 3);
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_MASK);
    plat::Flip(-1);
    const uint32_t colour = gametest::cellcolour(gametest::kPibbit, 3);
    EXPECT_EQ(backend->pixel(84, 84) & 0xFFFFFF, colour);
    EXPECT_EQ(backend->pixel(115, 115) & 0xFFFFFF, colour);
    EXPECT_EQ(backend->pixel(83, 84) & 0xFFFFFF, 0u);
    EXPECT_EQ(backend->pixel(116, 115) & 0xFFFFFF, 0u);
    EXPECT_EQ(backend->pixel(100, 83) & 0xFFFFFF, 0u);
    EXPECT_EQ(backend->pixel(100, 116) & 0xFFFFFF, 0u);

    // Zero frame sizes take the whole 200 × 100 image, centred at 320, 240 so that it covers x
    // 220–419 and y 190–289.
    const typ_sprite logo = typ_sprite::make("logo.png", 0, 0, 0, 0);  // 200 x 100
    plat::Cls();
    logo.draw(320, 240, 0);
    plat::Flip(-1);
    const uint32_t logocolour = gametest::cellcolour(gametest::kLogo, 0);
    EXPECT_EQ(backend->pixel(220, 190) & 0xFFFFFF, logocolour);
    EXPECT_EQ(backend->pixel(419, 289) & 0xFFFFFF, logocolour);
    EXPECT_EQ(backend->pixel(219, 190) & 0xFFFFFF, 0u);

    // With 2 as its second argument, make gives no image for this file.
    EXPECT_EQ(typ_sprite::make("pibbit.png", 2, 32, 32, 30).image, nullptr);
}

}  // namespace
