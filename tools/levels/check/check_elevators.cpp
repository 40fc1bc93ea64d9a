// The elevators' paths, played as the game moves them: each turns where it
// meets a stop or another elevator.
#include "check_elevators.hpp"

#include "check_world.hpp"
#include "shared/level_source.hpp"

namespace levels {

using namespace detail;

// Collects the elevators and stops in column order, then steps every elevator once per frame for
// the given frames. Each step checks the elevator against every other thing, reversing on the
// first overlap and moving otherwise. Elevators update in list order, so a later one already sees
// an earlier one's position for that frame.
std::vector<ElevatorTrack> TrackElevators(const CheckInput& in, int frames) {
    struct Thing {
        float x, y, xspeed = 0, yspeed = 0;
        bool elevator;
        int track = -1;
    };
    std::vector<Thing> things;  // the scenery list in the loader's order: column by column
    std::vector<ElevatorTrack> tracks;
    for (int c = 0; c < in.width; ++c)
        for (int r = 0; r < in.height; ++r) {
            const int code = in.at(c, r).code;
            if (code != code::elevator_vertical && code != code::elevator_horizontal && code != code::elevator_stop)
                continue;
            // Each thing starts at its cell centre in pixels. Stops keep zero speed, and elevators
            // start at +1.5, which means down or right.
            Thing t{static_cast<float>(32 * c + 16), static_cast<float>(32 * r + 16), 0, 0, false, -1};
            t.elevator = code != code::elevator_stop;
            if (code == code::elevator_vertical) t.yspeed = 1.5f;
            if (code == code::elevator_horizontal) t.xspeed = 1.5f;
            if (t.elevator) {
                t.track = static_cast<int>(tracks.size());
                ElevatorTrack track;
                track.c = c;
                track.r = r;
                track.vertical = code == code::elevator_vertical;
                tracks.push_back(track);
            }
            things.push_back(t);
        }
    const float mw = static_cast<float>(in.width * kCell), mh = static_cast<float>(in.height * kCell);
    for (int f = 0; f < frames; ++f) {
        for (size_t i = 0; i < things.size(); ++i) {
            Thing& e = things[i];
            if (!e.elevator) continue;
            bool turned = false;
            for (size_t j = 0; j < things.size() && !turned; ++j) {
                if (j == i) continue;
                const Thing& m = things[j];
                // Another elevator is hit with a box 48 wide, a stop with one 32 wide.
                const int w = m.elevator ? 48 : 32;
                if (e.xspeed != 0) {
                    // A horizontal elevator probes 16 pixels ahead of its centre in its direction
                    // of travel. A vertical one probes 4 pixels ahead plus 8 down: y + 12 when
                    // falling, y + 4 when rising.
                    if (InCollBox(Trunc(e.x + 16.0f * static_cast<float>(Sgn(e.xspeed))), Trunc(e.y), Trunc(m.x), Trunc(m.y), w, 32)) {
                        e.xspeed = -e.xspeed;
                        turned = true;
                    }
                } else if (InCollBox(Trunc(e.x), Trunc(e.y + 4.0f * static_cast<float>(Sgn(e.yspeed)) + 8.0f), Trunc(m.x),
                                     Trunc(m.y), w, 32)) {
                    e.yspeed = -e.yspeed;
                    turned = true;
                }
            }
            // An elevator that turns stays put that frame and only moves the other way on the
            // next.
            if (!turned) {
                e.x += e.xspeed;
                e.y += e.yspeed;
            }
            ElevatorTrack& t = tracks[e.track];
            // On the first frame the path is empty, so moved can only be set from the second frame
            // on, once a point differs from the first recorded one.
            if (!t.path.empty() && (t.path.front().first != e.x || t.path.front().second != e.y)) t.moved = true;
            // Once an elevator leaves the map, left_map stays set and its path stops growing,
            // though it keeps moving.
            if (e.x < 0 || e.y < 0 || e.x > mw || e.y > mh) t.left_map = true;
            if (!t.left_map) t.path.emplace_back(e.x, e.y);
        }
    }
    return tracks;
}

}  // namespace levels
