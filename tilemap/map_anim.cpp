// Block animation: start frames once after loading, one tick per call after.
#include "tilemap/map_arith.hpp"
#include "tilemap/tilemap.hpp"

using namespace tilemap_detail;

namespace {

// Animations 1 .. up to the end marker, never past the structures read or
// the array (a list cut short by its chunk has no marker).
template <typename F>
void ForEachAnim(MappyMap& m, F f) {
    if (m.mapnumanims < 1) return;
    for (size_t k = 1; k < m.anis.size() && k <= static_cast<size_t>(m.mapnumanims); ++k) {
        ANISTR& a = m.anis[k];
        if (a.antype == ANIM_END) break;
        f(a);
    }
}

}  // namespace

int MappyMap::MapInitAnims() {
    ForEachAnim(*this, [](ANISTR& a) {
        if (a.antype == ANIM_PINGPONG_FROM_START) a.antype = ANIM_PINGPONG_FORWARD;
        if (a.antype == ANIM_PINGPONG_FROM_END) a.antype = ANIM_PINGPONG_BACKWARD;
        if (a.antype == ANIM_ONCE_DONE) a.antype = ANIM_ONCE;
        a.ancur = a.anstart;
        if ((a.antype == ANIM_LOOP_BACKWARD || a.antype == ANIM_PINGPONG_BACKWARD) &&
            a.anstart != a.anend) {
            a.ancur = Add(a.anend, -1);
        }
        a.ancount = a.andelay;
    });
    return 0;
}

int MappyMap::MapUpdateAnims() {
    ForEachAnim(*this, [](ANISTR& a) {
        if (a.antype == ANIM_NONE) return;
        a.ancount = Add(a.ancount, -1);
        if (a.ancount >= 0) return;
        a.ancount = a.andelay;
        if (a.anstart == a.anend) return;
        const int32_t first = a.anstart, past = a.anend;
        const int32_t last = Add(past, -1), before = Add(first, -1);
        switch (a.antype) {
            case ANIM_LOOP_FORWARD:
                a.ancur = Add(a.ancur, 1);
                if (a.ancur == past) a.ancur = first;
                break;
            case ANIM_LOOP_BACKWARD:
                a.ancur = Add(a.ancur, -1);
                if (a.ancur == before) a.ancur = last;
                break;
            case ANIM_ONCE:
                a.ancur = Add(a.ancur, 1);
                if (a.ancur == past) {
                    a.ancur = first;
                    a.antype = ANIM_ONCE_DONE;
                }
                break;
            case ANIM_ONCE_HOLD:
                if (a.ancur != last) a.ancur = Add(a.ancur, 1);
                break;
            case ANIM_PINGPONG_FORWARD:
            case ANIM_PINGPONG_FROM_START:
                a.ancur = Add(a.ancur, 1);
                if (a.ancur == past) {
                    a.ancur = Add(a.ancur, -2);
                    // Turned at the last frame, it now runs backward (a type 8
                    // too, which would otherwise turn round again at once).
                    a.antype = ANIM_PINGPONG_BACKWARD;
                    if (a.ancur < first) a.ancur = Add(a.ancur, 1);
                }
                break;
            case ANIM_PINGPONG_BACKWARD:
            case ANIM_PINGPONG_FROM_END:
                a.ancur = Add(a.ancur, -1);
                if (a.ancur == before) {
                    a.ancur = Add(a.ancur, 2);
                    a.antype = ANIM_PINGPONG_FORWARD;
                    if (a.ancur > last) a.ancur = Add(a.ancur, -1);
                }
                break;
            default: break;  // ANIM_ONCE_DONE and unknown types only count
        }
    });
    return 0;
}
