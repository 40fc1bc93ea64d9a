// How a backend feeds input into the core's key and joystick state.
#pragma once

namespace plat {

// vk is a Windows virtual-key code 0..255; repeats are auto-repeat events.
void PostKey(int vk, bool down, bool repeat = false);
void PostJoyButton(int button, bool down);
void PostJoyAxis(int axis, float value);  // axis 0 x, 1 y; -1..1
// The window's close button: ends the program like End().
void PostQuit();

}  // namespace plat
