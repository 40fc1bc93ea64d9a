#include "pilot_takeoff.hpp"

#include <optional>
#include <vector>

#include "check/check_world.hpp"
#include "check/game_files.hpp"

namespace pilot {

using levels::detail::Body;

struct TakeOff::Model {
    levels::CheckInput cells;
    levels::Physics physics;
    levels::detail::World world;
    levels::detail::Mover mover;

    explicit Model(const MappyMap& map)
        : cells(levels::CheckInputOf(map, 0, -1, "")), world(cells), mover(world, physics) {}

    // The first ground beyond the edge toward dir, level with y, else up
    // to three cells lower: where the pibbit would stand there.
    std::optional<std::pair<float, float>> far_side(float edge_x, float y, int dir) const {
        using levels::detail::kHazard;
        using levels::detail::kSolidQuarter;
        for (int down = 0; down <= 3; ++down) {
            for (float a = 0; a < 8 * levels::detail::kCell; a += 4) {
                const float fx = edge_x + static_cast<float>(dir) * a;
                const float feet = y + 17 + static_cast<float>(down * levels::detail::kCell);
                if (world.Collision(fx, feet, kSolidQuarter) && !world.Collision(fx, feet - 9, kHazard) &&
                    !world.Collision(fx, feet, kHazard))
                    return std::pair{fx, y + static_cast<float>(down * levels::detail::kCell)};
            }
        }
        return std::nullopt;
    }

    // A full jump from a running take-off at x with the direction held:
    // whether it ends standing (or swimming) on the far side, as far as far_x
    // and no lower than far_y.
    bool across(float x, float y, int dir, float far_x, float far_y) const {
        Body b;
        b.x = x;
        b.y = y;
        b.xspeed = static_cast<float>(dir) * physics.speed;
        mover.jump(b);
        for (int f = 0; f < 400; ++f) {
            mover.frame(b, dir, 0, true);
            if (world.below(b.y) || world.Collision(b.x, b.y, levels::detail::kHazard)) return false;
            if (mover.inwater(b) || (f > 0 && mover.standing(b)))
                return static_cast<float>(dir) * (b.x - far_x) >= -14 && b.y <= far_y + 1;  // the trailing foot on the far ground
        }
        return false;
    }

    // Where the pibbit is after k frames of running toward dir (k < 0: the
    // other way) along the floor it stands on; none off that floor.
    std::vector<float> run(float x, float y, int dir, int frames) const {
        std::vector<float> xs;
        Body b;
        b.x = x;
        b.y = y;
        for (int k = 0; k < frames; ++k) {
            const float before = b.x;
            mover.frame(b, dir, 0, false);
            if (b.x == before || b.y != y || !mover.standing(b) || world.Collision(b.x, b.y, levels::detail::kHazard)) break;
            xs.push_back(b.x);
        }
        return xs;
    }
};

void TakeOff::use(const MappyMap* map) {
    if (map == map_) return;
    map_ = map;
    model_ = map ? std::make_shared<Model>(*map) : nullptr;
}

TakeOff::Choice TakeOff::choose(float x, float y, int dir, float edge_x) const {
    if (!model_) return Choice::Unknown;
    const auto far = model_->far_side(edge_x, y, dir);
    if (!far) return Choice::Unknown;
    const auto [far_x, far_y] = *far;
    constexpr int kLook = 60;  // frames of running looked at either way
    const std::vector<float> ahead = model_->run(x, y, dir, kLook), behind = model_->run(x, y, -dir, kLook);
    auto at = [&](int k) -> std::optional<float> {
        if (k == 0) return x;
        const auto& xs = k > 0 ? ahead : behind;
        const size_t i = static_cast<size_t>(std::abs(k) - 1);
        if (i >= xs.size()) return std::nullopt;
        return xs[i];
    };
    auto across = [&](int k) {
        const auto tx = at(k);
        return tx && model_->across(*tx, y, dir, far_x, far_y);
    };
    if (!across(0)) {
        // Not from here: the window lies ahead, or nowhere on this floor.
        for (int k = 1; at(k); ++k)
            if (across(k)) return Choice::Wait;
        return Choice::Unknown;
    }
    // In the window: go once no more of it lies ahead than behind.
    int later = 0, earlier = 0;
    while (later < kLook && across(later + 1)) ++later;
    while (earlier < later && across(-(earlier + 1))) ++earlier;
    return later <= earlier ? Choice::Jump : Choice::Wait;
}

}  // namespace pilot
