// Actors: the pibbit, walking, swimming and flying enemies, and the bosses.
// One record type for all of them; the kind (`typ`) is a row of data_actors.
#pragma once

#include <memory>

#include "plat/platform.hpp"

namespace game {

struct typ_vehicle;
struct typ_portal;
struct typ_sprite;

struct typ_actor : std::enable_shared_from_this<typ_actor> {
    float frame = 0;       // animation counter; its whole part is the cell drawn
    float x = 0, y = 0;    // centre in map pixels
    int typ = 0;           // kind 0..10: 0 player, 1-6 enemies, 7-8 water enemies, 9-10 bosses
    int dir = 0;           // facing: 0 left, 1 right
    int walkingdir = 0;    // an enemy's walking direction: 0 left, 1 right
    float xspeed = 0, yspeed = 0;  // pixels per frame; a dead actor's yspeed counts upwards
    std::shared_ptr<typ_vehicle> vehicle;  // ridden vehicle, null on foot (not owned)
    int vehicleoff = 0;    // 1 after a dismount until the player is clear of every vehicle
    int reload = 0;        // frames until the actor may fire again
    int shootdelay = 0;    // frames until an enemy fires again
    int health = 0;        // above 0 alive; 0 dead and falling off the screen
    std::shared_ptr<typ_portal> portal;  // spawning portal, may be null (not owned)
    int weapon = 0;        // row of data_weapons, 0 none
    int jumpdelay = 0;     // 1 while a rise may be cut short by releasing jump
    float breath = 0;      // seconds of air left in water
    float invincible = 0;  // seconds during which kill has no effect
    const typ_sprite* sprite = nullptr;  // sheet the body is drawn from (a global sprite)
    int ydir = 0;          // bobbing direction of a flyer, +1 down or -1 up

    // Every actor of the level in creation order; owns them.
    static plat::List<typ_actor> list;

    // Creates an actor of kind typ at (x, y) and appends it to the list.
    // flag non-zero forbids the vehicle of a mid-air spawn.
    static std::shared_ptr<typ_actor> make(int typ, int x, int y,
                                           const std::shared_ptr<typ_portal>& portal, int flag);
    // The first actor of kind 0 in the list, alive or dead; null when none.
    static std::shared_ptr<typ_actor> findplayer();

    // Movement (actor_move.cpp).
    int handlex();
    int movex(float dx);
    int handley();
    int movey(float dy);
    int Flipactor();
    int inwater();
    int onplatform();  // 2 on a moving platform, 1 on the map, 0 otherwise
    int pathblocked(int side);
    int faceplayer();

    // Core (actor.cpp).
    int kill();
    int handle();
    int handlevehicle();

    // What the player touches (actor_contact.cpp).
    int ActorCollision();

    // Shooting (defined with the projectiles).
    int armed();
    int handleshooting();

    // Animation and drawing (actor_draw.cpp).
    int selectframe();
    int draw();
};

}  // namespace game
