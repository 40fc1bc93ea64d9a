#include "game/collectable.hpp"

namespace game {

plat::List<typ_collectable> typ_collectable::list = plat::CreateList<typ_collectable>();

}  // namespace game
