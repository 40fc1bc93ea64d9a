// Loading pictures from PNG files: every colour type and bit depth, the
// transparency chunk, the mask colour, strips of cells, and bad files.
#include <png.h>

#include <functional>

#include "core/shared/media_budget.hpp"
#include "gfx_fixture.hpp"
#include "fuzz/checksum_mend.hpp"
#include "support/address_space_limit.hpp"
#include "support/png_fixtures.hpp"
#include "support/sparse_file.hpp"

namespace {

using testing_support::PngBytes;
using testing_support::PngFromArgb;
using testing_support::PngRecipe;

class PngLoad : public gfx_test::Drawing {
protected:
    // Every pixel of frame `frame` of an image, as ReadPixel gives them.
    static std::vector<uint32_t> Pixels(const plat::Image& img, int frame = 0) {
        std::vector<uint32_t> out;
        plat::Pixmap pm = plat::LockImage(img, frame);
        for (int y = 0; y < plat::PixmapHeight(pm); ++y)
            for (int x = 0; x < plat::PixmapWidth(pm); ++x) out.push_back(plat::ReadPixel(pm, x, y));
        plat::UnlockImage(img, frame);
        return out;
    }
    // Loads; returns the image and the lines the load reported.
    plat::Image LoadCapturing(const std::function<plat::Image()>& load, std::vector<std::string>& lines) {
        const size_t before = backend->printed().size();
        plat::Image img = load();
        lines = backend->printed();
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
        return img;
    }
};

// The test's own reading of a sample spec: what each pixel must become.
std::vector<uint32_t> Expected(const PngRecipe& s) {
    const int channels = s.colour_type == 4 ? 2 : s.colour_type == 2 ? 3 : s.colour_type == 6 ? 4 : 1;
    const uint32_t maxval = (1u << s.bit_depth) - 1;
    auto to8 = [&](uint32_t v) { return s.bit_depth == 16 ? v >> 8 : v * 255 / maxval; };
    std::vector<uint32_t> out;
    for (int p = 0; p < s.width * s.height; ++p) {
        const uint16_t* v = &s.samples[static_cast<std::size_t>(p) * channels];
        uint32_t r, g, b, a = 255;
        switch (s.colour_type) {
            case 0:
                r = g = b = to8(v[0]);
                if (!s.trns.empty() && v[0] == s.trns[0]) a = 0;
                break;
            case 4:
                r = g = b = to8(v[0]);
                a = to8(v[1]);
                break;
            case 2:
                r = to8(v[0]), g = to8(v[1]), b = to8(v[2]);
                if (!s.trns.empty() && v[0] == s.trns[0] && v[1] == s.trns[1] && v[2] == s.trns[2]) a = 0;
                break;
            case 6:
                r = to8(v[0]), g = to8(v[1]), b = to8(v[2]), a = to8(v[3]);
                break;
            default:  // palette
                r = s.palette[v[0]][0], g = s.palette[v[0]][1], b = s.palette[v[0]][2];
                if (v[0] < s.trns.size()) a = s.trns[v[0]];
        }
        out.push_back(a << 24 | r << 16 | g << 8 | b);
    }
    return out;
}

PngRecipe Make(int type, int depth, int w, int h, bool interlaced = false) {
    PngRecipe s;
    s.colour_type = type;
    s.bit_depth = depth;
    s.width = w;
    s.height = h;
    s.interlaced = interlaced;
    const int channels = type == 4 ? 2 : type == 2 ? 3 : type == 6 ? 4 : 1;
    const uint32_t maxval = (1u << depth) - 1;
    if (type == 3) {
        for (uint32_t k = 0; k <= maxval; ++k)
            s.palette.push_back({uint8_t(k * 53 + 7), uint8_t(255 - k * 31), uint8_t(k * 97 % 256)});
    }
    for (int k = 0; k < w * h * channels; ++k)
        s.samples.push_back(static_cast<uint16_t>((uint32_t(k) * 40503u + 12345u) % (maxval + 1)));
    return s;
}

TEST_F(PngLoad, EveryColourTypeAndBitDepthDecodesToTheSamePixels) {
    std::vector<std::pair<std::string, PngRecipe>> cases;
    for (int depth : {1, 2, 4, 8, 16}) cases.push_back({"grey " + std::to_string(depth), Make(0, depth, 9, 3)});
    for (int depth : {8, 16}) {
        cases.push_back({"grey+alpha " + std::to_string(depth), Make(4, depth, 5, 3)});
        cases.push_back({"rgb " + std::to_string(depth), Make(2, depth, 5, 3)});
        cases.push_back({"rgba " + std::to_string(depth), Make(6, depth, 5, 3)});
    }
    for (int depth : {1, 2, 4, 8}) cases.push_back({"palette " + std::to_string(depth), Make(3, depth, 11, 2)});
    // The transparency chunk: one colour (grey or RGB), or alpha per entry.
    for (int depth : {2, 8, 16}) {
        PngRecipe s = Make(0, depth, 9, 3);
        s.trns = {s.samples[4]};
        cases.push_back({"grey tRNS " + std::to_string(depth), s});
    }
    for (int depth : {8, 16}) {
        PngRecipe s = Make(2, depth, 5, 3);
        s.trns = {s.samples[6], s.samples[7], s.samples[8]};
        cases.push_back({"rgb tRNS " + std::to_string(depth), s});
    }
    {
        PngRecipe s = Make(3, 4, 11, 2);
        s.trns = {0, 128, 255, 3};  // shorter than the palette: the rest opaque
        cases.push_back({"palette tRNS", s});
    }
    cases.push_back({"interlaced rgba", Make(6, 8, 13, 9, true)});
    cases.push_back({"interlaced palette 2", Make(3, 2, 13, 9, true)});
    cases.push_back({"interlaced grey 16", Make(0, 16, 13, 9, true)});

    for (const auto& [name, spec] : cases) {
        SCOPED_TRACE(name);
        dir.write("pic.png", PngBytes(spec));
        plat::Image img = plat::LoadImage("pic.png");
        ASSERT_TRUE(img);
        EXPECT_EQ(plat::ImageWidth(img), spec.width);
        EXPECT_EQ(plat::ImageHeight(img), spec.height);
        EXPECT_EQ(plat::ImageFrames(img), 1);
        EXPECT_EQ(Pixels(img), Expected(spec));
    }
}

TEST_F(PngLoad, SixteenBitSamplesKeepTheirHighByte) {
    PngRecipe s = Make(2, 16, 2, 1);
    s.samples = {0x12FF, 0x0080, 0xFFFF, 0x8000, 0x7FFF, 0x0001};
    dir.write("p.png", PngBytes(s));
    EXPECT_EQ(Pixels(plat::LoadImage("p.png")), (std::vector<uint32_t>{0xFF1200FFu, 0xFF807F00u}));
}

TEST_F(PngLoad, MaskColourClearsMatchingPixelsOnlyInFilesWithoutAlpha) {
    const uint32_t magenta = 0xFFFF00FFu, other = 0xFF102030u;
    PngRecipe palette = Make(3, 8, 2, 1);
    palette.palette = {{255, 0, 255}, {16, 32, 48}};
    palette.samples = {0, 1};
    PngRecipe palette_trns = palette;
    palette_trns.trns = {255, 255};  // a transparency chunk, even one that hides nothing, is alpha
    PngRecipe rgb_trns = Make(2, 8, 2, 1);
    rgb_trns.samples = {255, 0, 255, 16, 32, 48};
    rgb_trns.trns = {1, 2, 3};
    PngRecipe rgb16 = Make(2, 16, 2, 1);
    rgb16.samples = {0xFF00, 0x00FF, 0xFF80, 0x1000, 0x2000, 0x3000};  // magenta once cut to 8 bits
    PngRecipe grey = Make(0, 2, 2, 1);
    grey.samples = {1, 3};  // 85 and 255

    struct Case {
        std::string name;
        std::string bytes;
        std::array<int, 3> mask;
        int flags;
        std::vector<uint32_t> pixels;
    };
    const Case cases[] = {
        {"rgb", PngFromArgb(2, 1, {magenta, other}, false), {255, 0, 255}, -1, {0x00FF00FFu, other}},
        {"rgba", PngFromArgb(2, 1, {magenta, other}, true), {255, 0, 255}, -1, {magenta, other}},
        {"palette", PngBytes(palette), {255, 0, 255}, -1, {0x00FF00FFu, other}},
        {"palette with tRNS", PngBytes(palette_trns), {255, 0, 255}, -1, {magenta, other}},
        {"rgb with tRNS", PngBytes(rgb_trns), {255, 0, 255}, -1, {magenta, other}},
        {"rgb 16", PngBytes(rgb16), {255, 0, 255}, -1, {0x00FF00FFu, other}},
        {"grey", PngBytes(grey), {85, 85, 85}, -1, {0x00555555u, 0xFFFFFFFFu}},
        {"unmasked flags", PngFromArgb(2, 1, {magenta, other}, false), {255, 0, 255}, 0, {magenta, other}},
        {"other mask", PngFromArgb(2, 1, {magenta, other}, false), {16, 32, 48}, -1, {magenta, 0x00102030u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("m.png", c.bytes);
        plat::SetMaskColor(c.mask[0], c.mask[1], c.mask[2]);
        EXPECT_EQ(Pixels(plat::LoadImage("m.png", c.flags)), c.pixels);
        EXPECT_EQ(Pixels(plat::LoadAnimImage("m.png", 1, 1, 0, 2, c.flags), 0), std::vector<uint32_t>{c.pixels[0]});
    }
}

TEST_F(PngLoad, MaskColourAppliesOnlyToImagesLoadedAfterIt) {
    dir.write("m.png", PngFromArgb(2, 1, {0xFF000000u, 0xFFFF00FFu}, false));
    plat::Image before = plat::LoadImage("m.png");  // no mask colour yet: nothing is transparent
    plat::SetMaskColor(255, 0, 255);
    plat::Image after = plat::LoadImage("m.png");
    plat::SetMaskColor(0, 0, 0);
    EXPECT_EQ(Pixels(before), (std::vector<uint32_t>{0xFF000000u, 0xFFFF00FFu}));
    EXPECT_EQ(Pixels(after), (std::vector<uint32_t>{0xFF000000u, 0x00FF00FFu}));
    // Drawn in mask mode, the masked pixel leaves the screen alone.
    plat::SetColor(9, 9, 9);
    plat::SetBlend(plat::BLEND_SOLID);
    plat::DrawRect(0, 0, 2, 1);
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::BLEND_MASK);
    plat::DrawImage(after, 0, 0);
    EXPECT_EQ(Px(0, 0), 0xFF000000u);
    EXPECT_EQ(Px(1, 0), 0xFF090909u);
}

TEST_F(PngLoad, StripsAreCutRowByRowFromTheTopLeft) {
    // A 100 x 70 sheet of 32 x 32 cells: 3 across, 2 down, the ragged
    // edges ignored. Cell k is filled with colour k.
    std::vector<uint32_t> sheet(100 * 70, 0xFFFFFFFFu);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) sheet[y * 100 + x] = 0xFF000000u | uint32_t((x / 32) + 3 * (y / 32)) * 0x10u;
    sheet[0] = 0xFF0000FFu;  // marks the top-left texel of cell 0
    dir.write("strip.png", PngFromArgb(100, 70, sheet, false));

    plat::Image all = plat::LoadAnimImage("strip.png", 32, 32, 0, 6);
    ASSERT_TRUE(all);
    EXPECT_EQ(plat::ImageFrames(all), 6);
    EXPECT_EQ(plat::ImageWidth(all), 32);
    for (int k = 0; k < 6; ++k) {
        const std::vector<uint32_t> px = Pixels(all, k);
        EXPECT_EQ(px[1], 0xFF000000u | uint32_t(k) * 0x10u) << k;
        EXPECT_EQ(px[32 * 32 - 1], 0xFF000000u | uint32_t(k) * 0x10u) << k;
    }
    EXPECT_EQ(Pixels(all, 0)[0], 0xFF0000FFu);

    plat::Image middle = plat::LoadAnimImage("strip.png", 32, 32, 2, 3);
    ASSERT_TRUE(middle);
    EXPECT_EQ(plat::ImageFrames(middle), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Pixels(middle, k)[5], 0xFF000000u | uint32_t(k + 2) * 0x10u) << k;

    // Handles start at each cell's top left; a mid handle applies to every cell.
    plat::MidHandleImage(all);
    plat::DrawImage(all, 100, 100, 5);
    EXPECT_EQ(PaintedBox(), (std::array<int, 4>{84, 84, 115, 115}));
    EXPECT_EQ(Px(84, 84), 0xFF000050u);
}

TEST_F(PngLoad, TooFewCellsOrBadCellSizesGiveNullAndOneMessage) {
    dir.write("strip.png", PngFromArgb(100, 70, std::vector<uint32_t>(100 * 70, 0xFF000000u), false));
    struct Case {
        int w, h, first, count;
    };
    const Case cases[] = {{32, 32, 0, 7}, {32, 32, 5, 2}, {101, 10, 0, 1}, {0, 32, 0, 1},
                          {32, -1, 0, 1}, {32, 32, -1, 2}, {32, 32, 0, 0},  {1, 1, 2147483647, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " first " << c.first << " count " << c.count);
        std::vector<std::string> lines;
        plat::Image img = LoadCapturing([&] { return plat::LoadAnimImage("strip.png", c.w, c.h, c.first, c.count); },
                                        lines);
        EXPECT_FALSE(img);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("strip.png"), std::string::npos) << lines[0];
    }
    EXPECT_TRUE(plat::LoadAnimImage("strip.png", 32, 32, 0, 6));
    EXPECT_TRUE(plat::LoadAnimImage("strip.png", 1, 1, 6999, 1));
}

// ---- bad files -------------------------------------------------------------

std::string ValidPng() { return PngBytes(Make(6, 8, 6, 4)); }

// Rewrites the size in the header chunk and fixes its checksum.
std::string WithSize(std::string png, uint32_t w, uint32_t h) {
    auto put = [&](std::size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) png[at + k] = static_cast<char>(v >> (24 - 8 * k));
    };
    put(16, w);
    put(20, h);
    fuzz_inputs::MendPngChecksums(reinterpret_cast<uint8_t*>(png.data()), png.size());
    return png;
}

// A chunk as a file holds it, its checksum left for MendPngChecksums.
std::string Chunk(const char* type, uint32_t length, const std::string& data) {
    std::string c;
    for (int k = 0; k < 4; ++k) c.push_back(static_cast<char>(length >> (24 - 8 * k)));
    return c + type + data + std::string(4, '\0');
}

TEST_F(PngLoad, MissingUnreadableAndNonPngFilesGiveNullAndNameTheFile) {
    const std::string good = ValidPng();
    struct Case {
        std::string name;
        std::string bytes;  // not written when "missing"
    };
    std::string bad_crc = good;
    bad_crc[30] ^= 0x5A;  // the header chunk's checksum
    std::string bad_data = good;
    bad_data[good.size() - 20] ^= 0xFF;  // inside the compressed pixels
    const Case cases[] = {
        {"missing", ""},
        {"empty", ""},
        {"text", "just some text, not a picture at all"},
        {"signature only", good.substr(0, 8)},
        {"bad header checksum", bad_crc},
        {"bad pixel data", bad_data},
        {"too wide", WithSize(good, 20000, 4)},
        {"too many pixels", WithSize(good, 16000, 16000)},
        {"zero size", WithSize(good, 0, 4)},
        {"short of pixels", WithSize(good, 6, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "media/" + c.name + ".png";
        if (c.name != "missing") dir.write(file, c.bytes);
        for (bool anim : {false, true}) {
            std::vector<std::string> lines;
            plat::Image img = LoadCapturing(
                [&] { return anim ? plat::LoadAnimImage(file, 2, 2, 0, 1) : plat::LoadImage(file); }, lines);
            EXPECT_FALSE(img);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
        }
    }
}

// A header can promise up to 64 million pixels; a file of a few dozen
// bytes cannot hold them, so no room is made for them (a quarter of a
// gigabyte) before the pixels run out.
TEST_F(PngLoad, APictureLargerThanItsFileCouldHoldIsRefusedAtItsHeader) {
    const struct {
        uint32_t w, h;
        bool refused_at_header;
    } cases[] = {{16000, 4000, true}, {4000, 4000, true}, {6, 400, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        dir.write("media/big.png", WithSize(ValidPng(), c.w, c.h));
        std::vector<std::string> lines;
        plat::Image img = LoadCapturing([] { return plat::LoadImage("media/big.png"); }, lines);
        EXPECT_FALSE(img);
        ASSERT_EQ(lines.size(), 1u);
        const bool at_header = lines[0].find("too short for a " + std::to_string(c.w) + " x " +
                                             std::to_string(c.h) + " picture") != std::string::npos;
        EXPECT_EQ(at_header, c.refused_at_header) << lines[0];
    }
    // The most a file can pack: one bit a pixel, every pixel the same.
    PngRecipe solid = Make(0, 1, 2048, 1024);
    std::fill(solid.samples.begin(), solid.samples.end(), uint16_t{0});
    const std::string packed = PngBytes(solid);
    dir.write("media/solid.png", packed);
    const plat::Image img = plat::LoadImage("media/solid.png");
    ASSERT_TRUE(img) << packed.size() << " bytes";
    EXPECT_EQ(plat::ImageWidth(img), 2048);
}

// A length in a chunk's head, or the size in the header, cannot be taken
// at its word: a file of 61 bytes can claim two gigabytes of text, and one
// of 8 KB a one-bit 8192 x 8192 picture (a quarter of a gigabyte of pixels
// once decoded) that it does not hold. Nor may a picture or its file past
// the media budget be given room first and refused after. Each fails before
// room is made: the loads run where the address space has room for 12 MB
// more, so room made for any of them first would fail (std::bad_alloc ends
// the child, or the line tells of no memory instead).
TEST_F(PngLoad, ClaimsTheFileCannotBackFailBeforeRoomIsMadeForThem) {
    if (!testing_support::kAddressSpaceCanBeLimited) GTEST_SKIP() << testing_support::kNoAddressSpaceLimit;
    const std::string head = ValidPng().substr(0, 33);  // signature and header chunk
    // A small one-bit picture's header, then its pixel chunks.
    const std::string small = PngBytes(Make(0, 1, 64, 64));
    std::string huge_header = WithSize(small.substr(0, 33), 8192, 8192);
    // The most a file can pack: one bit a pixel, every pixel the same; 16 MB
    // of pixels from a file of a few kilobytes.
    PngRecipe solid = Make(0, 1, 2048, 2048);
    std::fill(solid.samples.begin(), solid.samples.end(), uint16_t{0});
    struct Case {
        const char* name;
        std::string bytes;
        int64_t sparse_size;  // when above the bytes' size, a hole of zeros comes first
        int64_t budget;       // of the media budget; 0, the usual one
        const char* says;
    };
    const Case cases[] = {
        {"two gigabytes of text", head + Chunk("tEXt", 0x7FFFFFFF, std::string("Comment\0long", 12)), 0, 0,
         "claims"},
        {"8192 x 8192 in 8 KB", huge_header + Chunk("ruSt", 8000, std::string(8000, 'x')) + small.substr(33), 0, 0,
         "does not hold the pixels of a 8192 x 8192 picture"},
        {"pixels past the budget", PngBytes(solid), 0, int64_t{4} << 20,
         "a 2048 x 2048 picture needs 16 MB of memory"},
        {"a file past the budget", "x", int64_t{16} << 20, int64_t{4} << 20, "the file needs 16 MB of memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.bytes;
        fuzz_inputs::MendPngChecksums(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
        if (c.sparse_size > 0)
            ASSERT_TRUE(testing_support::WriteSparseFile(dir.path() / "media" / "hostile.png", c.sparse_size, bytes));
        else
            dir.write("media/hostile.png", bytes);
        const testing_support::LimitedRun run = testing_support::RunWithAddressSpaceLimit(int64_t{12} << 20, [&] {
            if (c.budget > 0) plat::detail::SetMediaBudgetForTesting(c.budget);
            std::vector<std::string> lines;
            const plat::Image img = LoadCapturing([] { return plat::LoadImage("media/hostile.png"); }, lines);
            std::string result = img ? "a picture" : "none";
            for (const std::string& line : lines) result += "\n" + line;
            return result;
        });
        ASSERT_TRUE(run.outcome.ok()) << run.outcome.describe();
        const std::string expected = "none\n";
        ASSERT_EQ(run.result.compare(0, expected.size(), expected), 0) << run.result;
        const std::string line = run.result.substr(expected.size());
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << line;
        EXPECT_NE(line.find("media/hostile.png"), std::string::npos) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
    }
}

// Pictures large enough to be decoded twice (first a row at a time) still
// give every pixel, interlaced or not.
TEST_F(PngLoad, PicturesCheckedRowByRowFirstGiveEveryPixel) {
    for (bool interlaced : {false, true}) {
        const PngRecipe spec = Make(0, 1, 2100, 2050, interlaced);
        dir.write("media/large.png", PngBytes(spec));
        const plat::Image img = plat::LoadImage("media/large.png");
        ASSERT_TRUE(img) << interlaced;
        EXPECT_EQ(Pixels(img), Expected(spec)) << interlaced;
    }
}

TEST_F(PngLoad, EveryTruncationOfAFileGivesNullWithOneMessage) {
    const std::string good = ValidPng();
    for (std::size_t len = 0; len < good.size(); ++len) {
        dir.write("cut.png", good.substr(0, len));
        std::vector<std::string> lines;
        plat::Image img = LoadCapturing([] { return plat::LoadImage("cut.png"); }, lines);
        EXPECT_FALSE(img) << len;
        ASSERT_EQ(lines.size(), 1u) << len;
        EXPECT_NE(lines[0].find("\"cut.png\""), std::string::npos) << lines[0];
    }
    dir.write("cut.png", good);
    EXPECT_TRUE(plat::LoadImage("cut.png"));
}

TEST_F(PngLoad, AnyDamagedByteGivesEitherNullWithAMessageOrAWholePicture) {
    PngRecipe palette = Make(3, 4, 6, 4);
    palette.trns = {0, 200};
    const std::string files[] = {ValidPng(), PngBytes(palette), PngBytes(Make(0, 16, 6, 4, true))};
    for (const std::string& good : files) {
        for (std::size_t at = 0; at < good.size(); ++at) {
            for (unsigned char flip : {0x01, 0x80, 0xFF}) {
                std::string bytes = good;
                bytes[at] = static_cast<char>(bytes[at] ^ flip);
                dir.write("bad.png", bytes);
                std::vector<std::string> lines;
                plat::Image img = LoadCapturing([] { return plat::LoadImage("bad.png"); }, lines);
                if (img) {
                    EXPECT_EQ(plat::ImageWidth(img), 6) << at;
                    EXPECT_EQ(plat::ImageHeight(img), 4) << at;
                    EXPECT_EQ(Pixels(img).size(), 24u) << at;
                    EXPECT_TRUE(lines.empty()) << at;
                } else {
                    ASSERT_EQ(lines.size(), 1u) << at;
                    EXPECT_NE(lines[0].find("\"bad.png\""), std::string::npos) << lines[0];
                }
            }
        }
    }
}

TEST_F(PngLoad, LoadingGoesThroughThePlatformsPaths) {
    dir.write("media/images/pic.png", ValidPng());
    plat::Image img = plat::LoadImage("media\\images\\pic.png");
    ASSERT_TRUE(img);
    plat::DrawImage(img, 0, 0);
    plat::Flip();
    const auto& frames = plat::GetJournal().frames;
    ASSERT_FALSE(frames.empty());
    ASSERT_EQ(frames.back().size(), 1u);
    EXPECT_EQ(frames.back()[0].image, "media\\images\\pic.png");
}

}  // namespace
