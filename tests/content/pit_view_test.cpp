// What a player sees at the bottom of a bottomless pit, wherever the camera
// stands: the layers behind the map move up and down with it, so a high
// camera shows their crest low on the screen. Along every level's stored key
// script, below every pit on screen, the lowest 64 visible rows must read as
// a drop: at most 40% of their pixels lighter than luminance 170 (pale ground
// such as snow, sand or a cloud bank would pass for somewhere to land).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "content_set.hpp"
#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/startup.hpp"
#include "pilot/pilot_session.hpp"
#include "plat/headless.hpp"
#include "tilemap/tilemap.hpp"

namespace content_test {
namespace {

constexpr int kScreenW = 640, kScreenH = 480;
constexpr int kStripRows = 64;
constexpr double kPaleLuminance = 170;
constexpr double kMostPale = 0.40;
constexpr int kEvery = 30;  // frames between looks

// A terrain cell a fall passes through: nothing drawn, nothing to stand on,
// no water or hazard.
bool Open(MappyMap& m, int c, int r) {
    m.mapcurlyr = 0;
    const int32_t v = m.mappt.get(c, r, 0);
    if (v < 0) return false;  // water and lava are animations
    const BLKSTR& b = m.MapGetBlock(c, r);
    return b.bg == 0 && b.tl + b.tr + b.bl + b.br == 0 && b.user2 == 0;
}

bool FrontEmpty(MappyMap& m, int c, int r) {
    m.mapcurlyr = 2;
    const bool empty = m.MapGetBlock(c, r).bg == 0;
    m.mapcurlyr = 0;
    return empty;
}

struct Pit {
    int x0, x1;  // screen columns, x1 exclusive
    long pale = 0, seen = 0;
};

// The pits in view: runs of screen columns whose map column is open from the
// top of the lowest 64 visible rows down to the bottom of the map.
std::vector<Pit> PitsInView(MappyMap& m, int scrlx, int scrly, int bottom) {
    const int cell = m.mapblockwidth;
    const int top_row = (scrly + bottom - kStripRows) / m.mapblockheight;
    const int last_row = (scrly + bottom - 1) / m.mapblockheight;
    std::vector<Pit> pits;
    for (int x = 0; x < kScreenW; ++x) {
        const int c = (scrlx + x) / cell;
        bool pit = c >= 0 && c < m.mapwidth;
        for (int r = top_row; pit && r < m.mapheight; ++r) pit = Open(m, c, r);
        for (int r = top_row; pit && r <= last_row; ++r) pit = FrontEmpty(m, c, r);
        if (!pit) continue;
        if (!pits.empty() && pits.back().x1 == x) ++pits.back().x1;
        else pits.push_back({x, x + 1});
    }
    return pits;
}

double Luminance(uint32_t argb) {
    return 0.299 * ((argb >> 16) & 255) + 0.587 * ((argb >> 8) & 255) + 0.114 * (argb & 255);
}

class PitView : public ::testing::TestWithParam<int> {};

TEST_P(PitView, TheBottomOfEveryPitReadsAsADrop) {
    const int level = GetParam();
    const std::string sources = std::string(BRACKENWYN_SOURCE_DIR) + "/content/levels";
    const std::string lvl = pilot::LevelSourceFile(sources, level);
    ASSERT_FALSE(lvl.empty()) << "no source of level " << level;
    const std::string keys = pilot::SiblingFile(lvl, ".keys");
    ASSERT_TRUE(std::filesystem::exists(keys)) << keys;

    const pilot::GameRoot root(game_dir());
    plat::HeadlessConfig config = pilot::RunConfig(root.path(), 60 * 60 * 8);
    config.keep_frames = 1;
    plat::HeadlessBackend& backend = plat::InstallHeadless(config);
    game::startup();
    const int64_t start = backend.frames();
    pilot::ScheduleKeys(backend, pilot::ReadKeyScript(keys), start);

    int looked = 0, pits_seen = 0;
    std::vector<std::string> failures;
    backend.on_present = [&](int64_t f) {
        if ((f - start) % kEvery != 0 || !game::map || game::levelexit != 0) return;
        MappyMap& m = *game::map;
        const int bottom = std::min(kScreenH, m.mapheight * m.mapblockheight - game::scrly);
        if (bottom < kStripRows) return;
        ++looked;
        const std::vector<uint32_t>& frame = backend.last_frame();
        for (Pit& p : PitsInView(m, game::scrlx, game::scrly, bottom)) {
            for (int y = bottom - kStripRows; y < bottom; ++y)
                for (int x = p.x0; x < p.x1; ++x) {
                    ++p.seen;
                    p.pale += Luminance(frame[static_cast<size_t>(y) * kScreenW + x]) > kPaleLuminance;
                }
            ++pits_seen;
            if (double(p.pale) > kMostPale * double(p.seen)) {
                std::ostringstream s;
                s << "frame " << f - start << ", pit at screen x " << p.x0 << "-" << p.x1 - 1 << " (camera "
                  << game::scrlx << "," << game::scrly << "): " << 100 * p.pale / p.seen << "% pale";
                failures.push_back(s.str());
            }
        }
    };
    try {
        game::playlevel(level);
    } catch (const plat::RunLimitReached& e) {
        FAIL() << keys << " still running: " << e.what;
    }
    EXPECT_GT(looked, 10);
    for (const std::string& f : failures) ADD_FAILURE() << "level " << level << ", " << f;
    RecordProperty("pits_seen", pits_seen);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, PitView, ::testing::Range(1, 17),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace content_test
