// The options screen: display mode, volumes, key bindings, progress reset.
#pragma once

namespace game {

// Runs until "Back" or Escape; saves the settings on the way out.
int options();

}  // namespace game
