// The game's state as a whole, above the globals and every object type:
// the seven object lists made anew, and everything put back to its start.
#pragma once

namespace game {

// Start-up step 2: creates the seven object lists empty, in the order misc,
// portal, actor, projectile, vehicle, collectable, sound.
void CreateObjectLists();

// Puts every global back to its start value (the value given by the
// start-up step that sets it; null handles and empty sprites for the assets
// and the timer), with fresh empty object lists. Tests run many starts in one
// process.
void ResetGlobals();

}  // namespace game
