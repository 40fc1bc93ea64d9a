// SDL keys to the Windows virtual-key codes the game binds and names.
#pragma once

#include <SDL_keyboard.h>

namespace plat::sdl {

// The virtual-key code (0..255) of a key event, or -1 for a key the game has
// no code for. Letters follow the keyboard layout (the keycode), as a
// virtual key does; every other key goes by its position (the scancode).
// Modifiers keep their side: 160..165, never the generic 16..18.
int VirtualKey(SDL_Scancode scancode, SDL_Keycode keycode);

}  // namespace plat::sdl
