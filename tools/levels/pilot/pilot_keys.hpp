// The six controls the pilot presses, and their key codes under the
// default settings that every pilot run and replay starts with.
#pragma once

#include <string>

namespace pilot {

enum Key { kLeft, kRight, kUp, kDown, kJump, kShoot, kKeyCount };

inline constexpr int kKeyCodes[kKeyCount] = {37, 39, 38, 40, 88, 90};
inline constexpr const char* kKeyNames[kKeyCount] = {"left", "right", "up", "down", "jump", "shoot"};

inline int KeyByName(const std::string& name) {
    for (int k = 0; k < kKeyCount; ++k)
        if (name == kKeyNames[k]) return k;
    return -1;
}

}  // namespace pilot
