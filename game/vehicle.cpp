#include "game/vehicle.hpp"

namespace game {

plat::List<typ_vehicle> typ_vehicle::list = plat::CreateList<typ_vehicle>();

}  // namespace game
