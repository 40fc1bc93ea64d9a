// Shared set-up for the drawing tests: a headless backend rooted in a
// scratch folder with a 640 x 480 display open.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "plat/capture.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "support/scratch_dir.hpp"

namespace gfx_test {

// An image made from a pixel image, so its pixels are exactly these.
inline plat::Image ImageOf(int w, int h, const std::vector<uint32_t>& argb, int flags = plat::DEFAULT_FLAGS) {
    plat::Pixmap pm = plat::CreatePixmap(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) plat::WritePixel(pm, x, y, argb[static_cast<std::size_t>(y) * w + x]);
    return plat::LoadImage(pm, flags);
}

inline plat::Image SolidImage(int w, int h, uint32_t argb, int flags = plat::DEFAULT_FLAGS) {
    return ImageOf(w, h, std::vector<uint32_t>(static_cast<std::size_t>(w) * h, argb), flags);
}

// Every texel distinct: red = x, green = y, blue 0x80, opaque.
inline plat::Image GradientImage(int w, int h) {
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(0xFF000080u | uint32_t(x) << 16 | uint32_t(y) << 8);
    return ImageOf(w, h, px);
}

class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        backend = &plat::InstallHeadless({.root = dir.str()});
        ASSERT_EQ(plat::Graphics(640, 480, 0, 60, 0), 1);
    }
    static uint32_t Px(int x, int y) { return plat::BackBufferView().pixel(x, y); }
    // The bounding box of pixels that are not black; {-1,...} when none.
    static std::array<int, 4> PaintedBox() {
        std::array<int, 4> box{-1, -1, -1, -1};
        const plat::FrameView v = plat::BackBufferView();
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x)
                if (v.pixel(x, y) != 0xFF000000u) {
                    if (box[0] < 0 || x < box[0]) box[0] = x;
                    if (box[1] < 0 || y < box[1]) box[1] = y;
                    box[2] = std::max(box[2], x);
                    box[3] = std::max(box[3], y);
                }
        return box;
    }
    static int64_t PaintedCount() {
        int64_t n = 0;
        const plat::FrameView v = plat::BackBufferView();
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x) n += v.pixel(x, y) != 0xFF000000u;
        return n;
    }

    testing_support::ScratchDir dir;
    plat::HeadlessBackend* backend = nullptr;
};

}  // namespace gfx_test
