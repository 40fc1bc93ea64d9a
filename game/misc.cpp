#include "game/misc.hpp"

namespace game {

plat::List<typ_misc> typ_misc::list = plat::CreateList<typ_misc>();

}  // namespace game
