/*
 * Sets up the ActorWorld fixture for the actor tests. SetUp writes a small content set into the
 * test root, starts the game on it, then zeroes the actor, weapon and vehicle tables, so each test
 * fills only the rows it needs through setkind. usemap turns character rows into an FMP file with
 * six fixed block types and loads it as the shared map. frame updates vehicles, then actors, then
 * scenery objects. played and drawn answer questions from the platform's journal of sound cues and
 * draws.
 */
#include "actor_world.hpp"

#include <cstring>

#include "fmp/fmp_writer.hpp"
#include "game/content_fixture.hpp"
#include "game/collectable.hpp"
#include "game/misc.hpp"
#include "game/vehicle.hpp"
#include "game/startup.hpp"
#include "plat/input_events.hpp"
#include "tilemap/tilemap.hpp"

namespace actortest {

using namespace game;

void ActorWorld::SetUp() {
    GameTest::SetUp();
    // The game started on a small content set: sprites, fonts, sounds and the
    // display; the tables are then emptied for each test to fill.
    gametest::ContentOptions content;
    content.levels = {};
    gametest::writecontent(dir, content);
    // These two sounds are written as quarter-second tones after the content set and before
    // startup(), so they are on disk when the game starts.
    for (const char* name : {"die3", "vehicle0"})
        dir.write(std::string("media/sounds/") + name + ".ogg", gametest::toneOgg(0.25));
    startup();
    // The tables are cleared after startup(), so whatever startup read is overwritten. A row a
    // test never fills stays all zero.
    std::memset(data_actors, 0, sizeof data_actors);
    std::memset(data_weapons, 0, sizeof data_weapons);
    std::memset(data_vehicles, 0, sizeof data_vehicles);
    // With no held keys and a fixed random seed, each test starts the same way. For example, the
    // random facings in the no-player test repeat from run to run.
    plat::FlushKeys();
    plat::SeedRnd(1234);
}

void ActorWorld::TearDown() {
    // All six bound keys are released, so a test that failed while holding one leaves none pressed
    // for the next test.
    for (int vk : {kLeft, kUp, kRight, kDown, kShoot, kJump}) release(vk);
    plat::FlushKeys();
    GameTest::TearDown();
}

void ActorWorld::usemap(const std::vector<std::string>& rows) {
    fmp::Map m;
    // The width comes from the first row. A ragged row is only reported by the EXPECT below; it
    // still adds its cells.
    m.header.width = static_cast<int>(rows[0].size());
    m.header.height = static_cast<int>(rows.size());
    // The order of these pushes fixes the block numbers the switch writes. Any character not
    // listed, including '.', becomes block 0.
    m.blocks.push_back({});                                                        // 0 empty
    m.blocks.push_back(fmp::Block{.tl = true, .tr = true, .bl = true, .br = true});  // 1 solid
    m.blocks.push_back(fmp::Block{.tl = true, .tr = true});                        // 2 upper
    m.blocks.push_back(fmp::Block{.bl = true, .br = true});                        // 3 lower
    m.blocks.push_back(fmp::Block{.user2 = 2});                                    // 4 water
    m.blocks.push_back(fmp::Block{.user2 = 1});                                    // 5 hazard
    auto& cells = m.layer(0);
    cells.clear();
    for (const std::string& row : rows) {
        EXPECT_EQ(row.size(), rows[0].size()) << "ragged map row";
        for (char c : row) {
            switch (c) {
                case '#': cells.push_back(1); break;
                case '_': cells.push_back(2); break;
                case '=': cells.push_back(3); break;
                case '~': cells.push_back(4); break;
                case '^': cells.push_back(5); break;
                default: cells.push_back(0); break;
            }
        }
    }
    m.layer(1);  // an empty object layer, as every level has
    m.layer(2);
    // The map goes through a file and the game's own loader. A nonzero maperror stops the test
    // here.
    fmp::WriteFile((dir.path() / "actors.fmp").string(), m);
    map = std::make_shared<MappyMap>();
    map->MapLoad("actors.fmp", 2);
    ASSERT_EQ(map->maperror, 0);
    map->MapInitAnims();
}

void ActorWorld::setkind(int kind, const Kind& k) {
    float* row = data_actors[kind];
    row[0] = k.speed;
    // Column 13 is derived as 5% of the speed, so speed 3 gives 0.15. Columns 1 and 14 and above
    // are left at zero.
    row[13] = k.speed * 0.05f;
    row[2] = static_cast<float>(k.walkoffledges);
    row[3] = static_cast<float>(k.breath);
    row[4] = static_cast<float>(k.weapon);
    row[5] = k.minshootdelay;
    row[6] = k.maxshootdelay;
    row[7] = static_cast<float>(k.deadly);
    row[8] = static_cast<float>(k.vehicle);
    row[9] = static_cast<float>(k.health);
    row[10] = static_cast<float>(k.fly);
    row[11] = k.yspeed;
    row[12] = k.yaccel;
}

std::shared_ptr<typ_actor> ActorWorld::spawn(int kind, int x, int y) {
    // With no vehicle and a last argument of 0, a spawn in mid-air may get a vehicle of its own.
    // Core's mid-air test shows that passing 1 stops this.
    return typ_actor::make(kind, x, y, nullptr, 0);
}

std::shared_ptr<typ_actor> ActorWorld::spawnplayer(int x, int y) {
    auto p = spawn(0, x, y);
    // With invincible at 0, a deadly contact kills at once instead of after the three seconds that
    // make gives.
    p->invincible = 0;
    return p;
}

void ActorWorld::frame() {
    int order = 0;
    // Each vehicle gets its index in the list, counting from 0. The loop copies each shared_ptr,
    // which keeps the object alive while its handle runs.
    for (std::shared_ptr<typ_vehicle> v : *typ_vehicle::list) v->handle(order++);
    for (std::shared_ptr<typ_actor> a : *typ_actor::list) a->handle();
    for (std::shared_ptr<typ_misc> m : *typ_misc::list) m->handle();
}

bool ActorWorld::inlist(const std::shared_ptr<typ_actor>& a) const {
    // Membership is checked by the raw pointer, so a test can keep its shared_ptr after the actor
    // has left the list.
    return typ_actor::list->contains(a.get());
}

int ActorWorld::played(const std::string& file) {
    int n = 0;
    for (const plat::AudioEvent& e : plat::GetJournal().audio)
        if (e.op == "CueSound" && gametest::endswith(e.path, file)) ++n;
    return n;
}

std::vector<plat::DrawCall> ActorWorld::drawn(const std::string& file) {
    return gametest::drawsof(plat::GetJournal().draws, file);
}

}  // namespace actortest
