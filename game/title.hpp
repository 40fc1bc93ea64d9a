// The title screen and the top-level flow between the screens.
#pragma once

namespace game {

// Never returns: the program ends through plat::End from here.
void menuloop();

}  // namespace game
