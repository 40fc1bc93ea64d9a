#include "game/actor.hpp"

namespace game {

plat::List<typ_actor> typ_actor::list = plat::CreateList<typ_actor>();

}  // namespace game
