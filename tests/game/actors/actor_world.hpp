// A small world for the actor tests: a map drawn with characters, actor
// kinds filled in by hand, keys held through the input state, and frames
// that update the objects in the level loop's order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/actor.hpp"
#include "game/globals.hpp"
#include "plat/input_events.hpp"
#include "game/game_test.hpp"

namespace actortest {

// Key codes of the default bindings.
enum : int { kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kShoot = 90, kJump = 88 };

// One row of the actor table, by column name.
struct Kind {
    float speed = 0;
    int walkoffledges = 0;
    int breath = -1;
    int weapon = 0;
    float minshootdelay = 0;
    float maxshootdelay = 0;
    int deadly = 0;
    int vehicle = -1;
    int health = 1;
    int fly = 0;
    float yspeed = 0;  // a flyer's vertical speed limit
    float yaccel = 0;
};

// Map cells, one character each, 32 x 32 pixels:
//   .  empty          #  solid block
//   _  upper quarters solid (stood on, jumped through)
//   =  lower quarters solid
//   ~  water          ^  hazard
class ActorWorld : public gametest::GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the map as an FMP file into the test's root and loads it.
    void usemap(const std::vector<std::string>& rows);
    void setkind(int kind, const Kind& k);

    // Centre of a cell, and the y at which an actor stands on a floor
    // whose top is the top of row r.
    static int cx(int column) { return column * 32 + 16; }
    static int cy(int row) { return row * 32 + 16; }
    static float standy(int row) { return static_cast<float>(row * 32 - 16); }

    std::shared_ptr<game::typ_actor> spawn(int kind, int x, int y);
    // A player that is no longer invincible.
    std::shared_ptr<game::typ_actor> spawnplayer(int x, int y);

    // One frame of play: vehicles, actors, then scenery.
    void frame();
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    static void press(int vk) { plat::PostKey(vk, true); }
    static void release(int vk) { plat::PostKey(vk, false); }

    bool inlist(const std::shared_ptr<game::typ_actor>& a) const;
    // Number of times a sound file (by its name's ending) was started.
    static int played(const std::string& file);
    // Image draws of the frame being drawn, by the image file's name ending.
    static std::vector<plat::DrawCall> drawn(const std::string& file);
    static void cleardraws() { plat::GetJournal().draws.clear(); }
};

}  // namespace actortest
