// Frame hashes, PNG captures and comparisons with reference pictures.
#include <filesystem>

#include "gfx_fixture.hpp"
#include "support/png_fixtures.hpp"

namespace {

using gfx_test::Drawing;

TEST(FrameHash, IsFnv1aOverEachPixelsBytesLowestFirst) {
    // Reference values from an independent FNV-1a over the bytes 00 00 00 00
    // and 01 02 03 04 00 00 00 FF.
    const std::vector<uint32_t> zero = {0u};
    // The bytes are read lowest first, so 0x04030201 gives 01 02 03 04.
    const std::vector<uint32_t> two = {0x04030201u, 0xFF000000u};
    EXPECT_EQ(plat::FrameHash(plat::FrameView(zero, 1, 1)), 0x4d25767f9dce13f5ull) << std::hex;
    EXPECT_EQ(plat::FrameHash(plat::FrameView(two, 2, 1)), 0x6a9811b4c81fc0a0ull) << std::hex;
    // An empty view hashes to 0, not to the FNV offset basis.
    EXPECT_EQ(plat::FrameHash(plat::FrameView()), 0u);
}

TEST_F(Drawing, HashesTellFramesApartAndAgreeOnEqualOnes) {
    plat::DrawRect(10, 10, 5, 5);
    plat::Flip();
    const uint64_t first = plat::FrameHash(backend->last_frame());
    // No new draws means the same back buffer is presented, so the hash repeats.
    plat::Flip();
    EXPECT_EQ(plat::FrameHash(backend->last_frame()), first);
    plat::SetColor(255, 255, 254);  // one channel of one pixel off by one
    plat::DrawRect(12, 12, 1, 1);
    plat::Flip();
    EXPECT_NE(plat::FrameHash(backend->last_frame()), first);
    // After a Flip, the back buffer and the presented frame hash alike.
    EXPECT_EQ(plat::FrameHash(plat::BackBufferView()), plat::FrameHash(backend->last_frame()));
}

TEST_F(Drawing, SavedFramesLoadBackExactly) {
    // The colours are derived from x, and y=x%480 keeps every rectangle on screen, so the saved
    // frame holds many distinct values.
    for (int x = 0; x < 640; x += 7) {
        plat::SetColor(x % 256, (x * 3) % 256, 255 - x % 256);
        plat::DrawRect(float(x), float(x % 480), 7, 13);
    }
    plat::Flip();
    const std::string path = dir.str() + "/out/frame.png";
    std::string error;
    ASSERT_TRUE(plat::SaveFramePng(backend->last_frame(), path, &error)) << error;
    std::vector<uint32_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::LoadFramePng(path, back, w, h, &error)) << error;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(back, backend->last_frame());
    // And the game can load it like any picture.
    plat::Image img = plat::LoadImage("out/frame.png");
    ASSERT_TRUE(img);
    EXPECT_EQ(plat::ReadPixel(plat::LockImage(img), 7, 7), backend->pixel(7, 7));
}

TEST_F(Drawing, PicturesWithAlphaAreSavedWithAlpha) {
    // A fully transparent pixel that still has a colour, and a half-transparent one, must both
    // come back unchanged.
    const std::vector<uint32_t> px = {0x00FF00FFu, 0x80123456u};
    const std::string path = dir.str() + "/a.png";
    ASSERT_TRUE(plat::SaveFramePng(plat::FrameView(px, 2, 1), path));
    std::vector<uint32_t> back;
    int w, h;
    ASSERT_TRUE(plat::LoadFramePng(path, back, w, h));
    EXPECT_EQ(back, px);
}

TEST_F(Drawing, ComparingWithTheSamePictureWritesNothing) {
    plat::DrawRect(100, 100, 50, 50);
    plat::Flip();
    const std::string ref = dir.str() + "/ref.png";
    ASSERT_TRUE(plat::SaveFramePng(backend->last_frame(), ref));
    const plat::FrameComparison c = plat::CompareFramePng(backend->last_frame(), ref, dir.str() + "/out", "same");
    EXPECT_TRUE(c.same) << c.message;
    EXPECT_EQ(c.differing, 0);
    // A match writes nothing at all, not even the output folder.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

TEST_F(Drawing, ADifferenceWritesTheActualPictureAndAMapOfTheDifferences) {
    plat::DrawRect(100, 100, 50, 50);
    plat::Flip();
    const std::string ref = dir.str() + "/ref.png";
    ASSERT_TRUE(plat::SaveFramePng(backend->last_frame(), ref));
    plat::SetColor(0, 0, 0);
    // A 2x1 black rectangle inside the white square makes exactly (120,130) and (121,130) differ.
    plat::DrawRect(120, 130, 2, 1);
    plat::Flip();
    const std::string out = dir.str() + "/out";
    const plat::FrameComparison c = plat::CompareFramePng(backend->last_frame(), ref, out, "menu");
    EXPECT_FALSE(c.same);
    EXPECT_EQ(c.differing, 2);
    EXPECT_EQ(c.actual_path, out + "/menu.actual.png");
    EXPECT_EQ(c.diff_path, out + "/menu.diff.png");
    EXPECT_NE(c.message.find("2 pixels differ"), std::string::npos) << c.message;
    std::vector<uint32_t> actual, diff;
    int w, h;
    ASSERT_TRUE(plat::LoadFramePng(c.actual_path, actual, w, h));
    EXPECT_EQ(actual, backend->last_frame());
    ASSERT_TRUE(plat::LoadFramePng(c.diff_path, diff, w, h));
    ASSERT_EQ(diff.size(), 640u * 480u);
    // Differing pixels are marked in opaque red; the others get a grey, which is equal for equal
    // pixels such as the white ones at 122 and 123.
    EXPECT_EQ(diff[130 * 640 + 120], 0xFFFF0000u);
    EXPECT_EQ(diff[130 * 640 + 121], 0xFFFF0000u);
    EXPECT_EQ(diff[130 * 640 + 122] & 0xFFFFFFu, diff[130 * 640 + 123] & 0xFFFFFFu) << "same pixels, same grey";
    EXPECT_NE(diff[130 * 640 + 122], 0xFFFF0000u);
    EXPECT_EQ(std::count(diff.begin(), diff.end(), 0xFFFF0000u), 2);
}

TEST_F(Drawing, AMissingOrDifferentlySizedReferenceIsADifference) {
    plat::Flip();
    const std::string out = dir.str() + "/out";
    // A missing reference still writes the actual picture, but no diff map, and the message names
    // the missing file.
    plat::FrameComparison c = plat::CompareFramePng(backend->last_frame(), dir.str() + "/nothing.png", out, "a");
    EXPECT_FALSE(c.same);
    EXPECT_TRUE(std::filesystem::exists(c.actual_path));
    EXPECT_TRUE(c.diff_path.empty());
    EXPECT_NE(c.message.find("nothing.png"), std::string::npos) << c.message;

    const std::string small = dir.str() + "/small.png";
    dir.write("small.png", testing_support::PngFromArgb(2, 2, std::vector<uint32_t>(4, 0xFF000000u), false));
    c = plat::CompareFramePng(backend->last_frame(), small, out, "b");
    EXPECT_FALSE(c.same);
    // Pixels outside the 2x2 reference count as differing, while the four inside match the black
    // frame.
    EXPECT_EQ(c.differing, 640 * 480 - 4);
    EXPECT_TRUE(std::filesystem::exists(c.diff_path));
}

}  // namespace
