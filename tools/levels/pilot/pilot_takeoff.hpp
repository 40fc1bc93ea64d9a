// Where a careful player takes off for a jump over a gap or a hazard: in
// the middle of the run of take-off frames from which the jump gets across,
// not on the last one. The jumps are played with the checker's model of the
// pibbit's movement over the level's cells.
#pragma once

#include <memory>

struct MappyMap;

namespace pilot {

class TakeOff {
public:
    // The map the game plays; read again when it changes.
    void use(const MappyMap* map);

    enum class Choice { Wait, Jump, Unknown };
    // The pibbit standing at (x, y) runs toward dir; its floor ends at
    // edge_x. Jump now, wait, or Unknown when there is no ground beyond
    // (level or up to three cells lower) or no take-off along this floor
    // gets onto it.
    Choice choose(float x, float y, int dir, float edge_x) const;

private:
    struct Model;
    std::shared_ptr<Model> model_;
    const MappyMap* map_ = nullptr;
};

}  // namespace pilot
