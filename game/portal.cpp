#include "game/portal.hpp"

namespace game {

plat::List<typ_portal> typ_portal::list = plat::CreateList<typ_portal>();

}  // namespace game
