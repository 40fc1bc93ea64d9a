// What the level pilot reads of the running game: the map's cells around
// a point, the pibbit and whether it stands on something.
#pragma once

#include <cmath>
#include <memory>

#include "game/actor.hpp"
#include "game/collision.hpp"

namespace pilot {

inline constexpr float kCell = 32;

inline float Centre(int cell) { return cell * kCell + kCell / 2; }
inline int CellOf(float v) { return static_cast<int>(std::floor(v / kCell)); }
inline int Sign(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

inline bool Solid(float x, float y) { return game::Collision(x, y, game::solidblock) != 0; }
inline bool Floor(float x, float y) { return game::Collision(x, y, game::solidquarter) != 0 || game::Collision(x, y, game::water) != 0; }
inline bool Hazard(float x, float y) { return game::Collision(x, y, game::hazard) != 0; }

inline std::shared_ptr<game::typ_actor> Player() { return game::typ_actor::findplayer(); }

inline bool Grounded(game::typ_actor& p) { return !p.vehicle && !p.inwater() && p.onplatform() > 0; }

// A square of ground the pibbit must not step on at its feet level.
inline bool BadGround(float x, float y) { return !Floor(x, y + 17) || Hazard(x, y + 8) || Hazard(x, y + 17); }

// Nothing solid on the straight line between two points at one height.
inline bool ClearLine(float x0, float x1, float y) {
    const int dir = Sign(x1 - x0);
    for (float x = x0; dir * (x1 - x) > 0; x += dir * 8.0f)
        if (Solid(x, y)) return false;
    return true;
}

}  // namespace pilot
