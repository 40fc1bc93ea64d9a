// Shared set-up of the level-object tests: fresh globals, the headless
// backend, a small terrain map drawn from rows of characters, and helpers
// to place actors and count objects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/actor.hpp"
#include "game/collectable.hpp"
#include "game/globals.hpp"
#include "game/misc.hpp"
#include "game/portal.hpp"
#include "game/projectile.hpp"
#include "game/vehicle.hpp"
#include "plat/journal.hpp"
#include "game/game_test.hpp"

namespace objtest {

class ObjectsTest : public gametest::GameTest {
protected:
    // The game started on a small content set (sprites, sounds, display),
    // the weapon, vehicle and actor tables all zero, and a 40 x 30 map of
    // air with the camera at its top-left corner.
    void SetUp() override;

    // Terrain from rows of characters, one per 32 x 32 cell:
    //   '.' air, '#' solid, 'w' water, '^' hazard,
    //   'q' solid but for the bottom-right quarter.
    void setmap(const std::vector<std::string>& rows);

    // A living actor placed directly, without the side effects of make
    // (no checkpoint, no vehicle, no facing rules).
    std::shared_ptr<game::typ_actor> addactor(int kind, float x, float y, int health = 1);

    // Objects of a list that satisfy a test.
    template <typename T>
    static std::vector<std::shared_ptr<T>> all(const plat::List<T>& list,
                                               const std::function<bool(const T&)>& keep = {}) {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& o : *list) {
            if (!keep || keep(*o)) out.push_back(o);
        }
        return out;
    }
    static std::vector<std::shared_ptr<game::typ_misc>> miscs(int kind);

    // Empties every object list (the map and tables stay).
    static void clearobjects();

    // Effects started so far whose file name contains name.
    static int started(const std::string& name);
    // Instances of those effects stopped so far (a restart stops the older one).
    static int stopped(const std::string& name);
    // Draw calls of the frame being drawn whose image file contains name.
    static std::vector<plat::DrawCall> drawn(const std::string& name);
    static void cleardraws();

    // The whole level's per-frame object updates in the level loop's order.
    static void frame();
};

}  // namespace objtest
