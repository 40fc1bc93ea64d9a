// Controls, menu steps, key names and small arithmetic helpers shared by the
// screens and the actors. KeyHit consumes what it reports, so the order of
// the queries in each function is part of its behaviour.
#pragma once

#include <string>

namespace game {

// Key codes the screens ask for by name rather than through the bindings.
namespace keycode {
inline constexpr int enter = 13, escape = 27;
inline constexpr int left = 37, up = 38, right = 39, down = 40;
inline constexpr int f11 = 122, f12 = 123;
}  // namespace keycode

int controlx();      // -2..2, positive right
int controly();      // -2..2, positive up
int controljump();   // 2 pressed since the last query, 1 held, 0 neither
int controlshoot();  // 1 pressed since the last query

int menuenter();
int menuescape();
int menumove();  // negative up, positive down

std::string keytostring(int key);
int keyhold();   // waits for the next press of any key code 0..255
int anykey();    // 1 at the first code 0..255 with a pending press
int wait(float seconds);

float wrapvalue(float value, float low, float high);
float limitvalue(float value, float low, float high);
int toggle(int value);
int Round(double x);

}  // namespace game
