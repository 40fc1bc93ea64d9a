/*
 * Builds the environment every level-object test runs in and the probes those tests read. SetUp
 * writes a content set with no levels into the test directory, starts the game, zeroes the weapon,
 * vehicle and actor tables, and loads an all-air 40 x 30 map through setmap. setmap turns rows of
 * characters into a map file of five block kinds, writes it and loads it as the live map, so a
 * test may call it again to replace the terrain. The sound and draw probes only read the platform
 * journal, matching file names by substring, and frame runs the object handlers in one fixed
 * order.
 */
#include "objects_fixture.hpp"

#include <cstring>
#include <set>

#include "fmp/fmp_writer.hpp"
#include "game/content_fixture.hpp"
#include "game/startup.hpp"
#include "tilemap/tilemap.hpp"

namespace objtest {

namespace {

// Each value is also the block number in the table setmap writes, so a map cell can store a Block
// directly; kBlockCount sizes that table.
enum Block { kAir, kSolid, kWater, kHazard, kThreeQuarters, kBlockCount };

// Solid sets all four corner collision flags and three-quarters leaves only the bottom-right one
// clear; water and hazard have no collision and differ only by user2 (2 for water, 1 for hazard);
// air is the default block.
fmp::Block blockfor(Block b) {
    fmp::Block s;
    switch (b) {
        case kSolid: s.tl = s.tr = s.bl = s.br = true; break;
        case kWater: s.user2 = 2; break;
        case kHazard: s.user2 = 1; break;
        case kThreeQuarters: s.tl = s.tr = s.bl = true; break;
        default: break;
    }
    return s;
}

// Any character not listed, '.' included, is air.
Block blockof(char c) {
    switch (c) {
        case '#': return kSolid;
        case 'w': return kWater;
        case '^': return kHazard;
        case 'q': return kThreeQuarters;
        default: return kAir;
    }
}

}  // namespace

void ObjectsTest::SetUp() {
    GameTest::SetUp();
    gametest::ContentOptions content;
    // No levels are written, so only sprites, sounds and display settings come from the content
    // set.
    content.levels = {};
    gametest::writecontent(dir, content);
    game::startup();
    // Zeroed after startup, so values startup loaded cannot leak into a test; each test sets just
    // the entries it needs.
    std::memset(game::data_weapons, 0, sizeof game::data_weapons);
    std::memset(game::data_vehicles, 0, sizeof game::data_vehicles);
    std::memset(game::data_actors, 0, sizeof game::data_actors);
    setmap(std::vector<std::string>(30, std::string(40, '.')));
}

void ObjectsTest::setmap(const std::vector<std::string>& rows) {
    fmp::Map m;
    // The width comes from the first row; a shorter later row makes at() throw rather than read
    // past its end.
    m.header.width = static_cast<int>(rows.at(0).size());
    m.header.height = static_cast<int>(rows.size());
    // Pushed in enum order, so block number b is blockfor(b).
    for (int b = 0; b < kBlockCount; ++b) m.blocks.push_back(blockfor(static_cast<Block>(b)));
    auto& cells = m.layer(0);
    for (int r = 0; r < m.header.height; ++r) {
        // Cells are row-major: row r, column c lands at r * width + c.
        for (int c = 0; c < m.header.width; ++c) cells[r * m.header.width + c] = blockof(rows[r].at(c));
    }
    // Layers 1 and 2 are requested but left as created; only layer 0 carries terrain.
    m.layer(1);
    m.layer(2);
    fmp::WriteFile((dir.path() / "test.fmp").string(), m);
    game::map = std::make_shared<MappyMap>();
    game::map->MapLoad("test.fmp", 2);
    // ASSERT_EQ in a void function returns from setmap at once, so a failed load never reaches the
    // anim set-up.
    ASSERT_EQ(game::map->maperror, 0);
    game::map->MapInitAnims();
    // Layer 0, the one filled from the rows, is made current.
    game::map->mapcurlyr = 0;
}

// The actor goes straight onto the end of the actor list with ydir 1 and the given health; every
// other field keeps its default.
std::shared_ptr<game::typ_actor> ObjectsTest::addactor(int kind, float x, float y, int health) {
    auto a = std::make_shared<game::typ_actor>();
    a->typ = kind;
    a->x = x;
    a->y = y;
    a->health = health;
    a->ydir = 1;
    plat::ListAddLast(game::typ_actor::list, a);
    return a;
}

std::vector<std::shared_ptr<game::typ_misc>> ObjectsTest::miscs(int kind) {
    return all<game::typ_misc>(game::typ_misc::list, [kind](const game::typ_misc& m) { return m.typ == kind; });
}

// Counts CueSound entries since the journal was last cleared; the match is by substring, so any
// path containing name counts.
int ObjectsTest::started(const std::string& name) {
    int n = 0;
    for (const auto& e : plat::GetJournal().audio) {
        if (e.op == "CueSound" && e.path.find(name) != std::string::npos) ++n;
    }
    return n;
}

// Order matters: a StopChannel counts only if an earlier cue of this effect used that channel, so
// stops before the first cue are ignored.
int ObjectsTest::stopped(const std::string& name) {
    std::set<int> channels;
    int n = 0;
    for (const auto& e : plat::GetJournal().audio) {
        if (e.op == "CueSound" && e.path.find(name) != std::string::npos) channels.insert(e.channel);
        if (e.op == "StopChannel" && channels.count(e.channel)) ++n;
    }
    return n;
}

// Only image draws are kept, in the order they were journaled.
std::vector<plat::DrawCall> ObjectsTest::drawn(const std::string& name) {
    std::vector<plat::DrawCall> out;
    for (const auto& d : plat::GetJournal().draws) {
        if (d.kind == plat::DrawCall::kImage && d.image.find(name) != std::string::npos) out.push_back(d);
    }
    return out;
}

void ObjectsTest::cleardraws() { plat::GetJournal().draws.clear(); }

void ObjectsTest::clearobjects() {
    plat::ClearList(game::typ_portal::list);
    plat::ClearList(game::typ_projectile::list);
    plat::ClearList(game::typ_actor::list);
    plat::ClearList(game::typ_vehicle::list);
    plat::ClearList(game::typ_collectable::list);
    plat::ClearList(game::typ_misc::list);
}

// Vehicles receive their position in the list as order, counting up from 0 each frame.
void ObjectsTest::frame() {
    int order = 0;
    for (const auto& v : *game::typ_vehicle::list) v->handle(order++);
    for (const auto& a : *game::typ_actor::list) a->handle();
    for (const auto& p : *game::typ_projectile::list) p->Handle();
    for (const auto& p : *game::typ_portal::list) p->handle();
    for (const auto& m : *game::typ_misc::list) m->handle();
}

}  // namespace objtest
