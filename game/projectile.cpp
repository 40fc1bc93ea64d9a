#include "game/projectile.hpp"

namespace game {

plat::List<typ_projectile> typ_projectile::list = plat::CreateList<typ_projectile>();

}  // namespace game
