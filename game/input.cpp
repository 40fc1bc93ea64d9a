/*
 * Turns keyboard and joystick state into movement, jump, shoot and menu steps, names key codes for
 * display, and gives small clamp, wrap and rounding helpers. Bound keys come from the control_*
 * globals through range-checked wrappers. The joystick is read only while joyon is above 0. The
 * menu functions are built from the control functions, so a press taken by an earlier query is
 * gone for the later ones.
 */
#include "game/input.hpp"

#include "game/globals.hpp"
#include "plat/platform.hpp"

namespace game {

namespace {

// Bindings come from config.dat unchecked; a code outside the key table
// never reads a key.
int keydown(int code) { return (code >= 0 && code <= 255) ? plat::KeyDown(code) : 0; }
int keyhit(int code) { return (code >= 0 && code <= 255) ? plat::KeyHit(code) : 0; }

}  // namespace

int controlx() {
    int joy = 0;
    // The axis is truncated toward zero, so a value such as 0.9 adds nothing and only a full
    // deflection adds a step.
    if (joyon > 0) joy = plat::TruncToInt(plat::JoyX(0));
    const int keys = keydown(control_right) - keydown(control_left);
    return keys + joy;
}

int controly() {
    int joy = 0;
    if (joyon > 0) joy = plat::TruncToInt(plat::JoyY(0));
    // Keys count up as positive and the joystick value is subtracted, so a joystick Y of 1 counts
    // as one step down.
    const int keys = keydown(control_up) - keydown(control_down);
    return keys - joy;
}

int controljump() {
    if (joyon > 0) {
        // Joystick button 0 is asked first, so a hit there returns 2 and leaves any pending press
        // of the jump key for a later query.
        if (plat::JoyHit(0, 0) > 0) return 2;
        if (plat::JoyDown(0, 0)) return 1;
    }
    if (keyhit(control_jump) > 0) return 2;
    if (keydown(control_jump)) return 1;
    return 0;
}

int controlshoot() {
    if (joyon > 0 && plat::JoyHit(1, 0) > 0) return 1;
    if (keyhit(control_shoot) > 0) return 1;
    return 0;
}

int menuenter() {
    // A shoot press returns at once, so a jump press in the same frame stays pending for the next
    // call.
    if (controlshoot() == 1) return 1;
    if (controljump() == 2) return 1;
    if (plat::KeyHit(keycode::enter) > 0) return 1;
    return 0;
}

int menuescape() {
    if (joyon > 0 && plat::JoyHit(2, 0) > 0) return 1;
    if (plat::KeyHit(keycode::escape) > 0) return 1;
    return 0;
}

int menumove() {
    int step = 0;
    step -= plat::KeyHit(keycode::up);
    step += plat::KeyHit(keycode::down);
    step -= keyhit(control_up);
    step += keyhit(control_down);
    if (joyon > 0) {
        // While the stick is centred, joycheck is held at 16, so the first deflection steps at
        // once (17 > 15) and resets it to 0. A held stick then steps again on every 16th call.
        ++joycheck;
        if (plat::JoyY(0) == 0.0f) {
            joycheck = 16;
        } else if (joycheck > 15) {
            step += plat::TruncToInt(plat::JoyY(0));
            joycheck = 0;
        }
    }
    return step;
}

std::string keytostring(int key) {
    static const char* const kBlock33[] = {"Page Up", "Page Down", "End",    "Home",
                                           "Left",    "Up",        "Right",  "Down",
                                           "Select",  "Print",     "Execute", "Screen",
                                           "Insert",  "Delete"};
    static const char* const kBlock160[] = {"Left Shift",    "Right Shift", "Left Control",
                                            "Right Control", "Left Alt",    "Right Alt"};
    switch (key) {
        case 8: return "Backspace";
        case 9: return "Tab";
        case 12: return "Clear";
        case 13: return "Return";
        case 19: return "Pause";
        case 27: return "Escape";
        case 32: return "Space";
        case 47: return "Help";
        case 91: return "Sys key Left";
        case 92: return "Sys key Right";
        case 106: return "Numpad *";
        case 107: return "Numpad +";
        case 109: return "Numpad -";
        case 110: return "Numpad .";
        case 111: return "Numpad /";
        case 144: return "Num Lock";
        case 145: return "Scroll Lock";
        case 186: return "Semi-colon";
        case 187: return "Equals";
        case 188: return "Comma";
        case 189: return "Minus";
        case 190: return "Period";
        case 191: return "Slash";
        case 192: return "Tilde";
        case 219: return "Bracket Open";
        case 221: return "Bracket Close";
        case 222: return "Quote";
        case 226: return "Backslash";
        default: break;
    }
    if (key >= 33 && key <= 46) return kBlock33[key - 33];
    // Digits and letters are their own character, e.g. 65 gives "A".
    if (key >= 48 && key <= 57) return std::string(1, static_cast<char>(key));
    if (key >= 65 && key <= 90) return std::string(1, static_cast<char>(key));
    // 96..105 give "Numpad 0".."Numpad 9", and 112..123 give F1..F12, e.g. 122 gives "F11".
    if (key >= 96 && key <= 105) return "Numpad " + plat::IntToString(key - 96);
    if (key >= 112 && key <= 123) return "F" + plat::IntToString(key - 111);
    if (key >= 160 && key <= 165) return kBlock160[key - 160];
    // Any other code, including negatives and codes above 255, gives an empty string.
    return "";
}

int keyhold() {
    // The flush drops presses made before the call. Codes are scanned from 0, so the lowest
    // pending code is returned, and the call does not return until a press arrives.
    plat::FlushKeys();
    for (;;) {
        for (int code = 0; code <= 255; ++code) {
            if (plat::KeyHit(code) > 0) return code;
        }
    }
}

int anykey() {
    for (int code = 0; code <= 255; ++code) {
        // Stops at the first hit, so pending presses of higher codes stay queued.
        if (plat::KeyHit(code) > 0) return 1;
    }
    return 0;
}

int wait(float seconds) {
    plat::FlushKeys();
    const int32_t start = plat::MilliSecs();
    for (;;) {
        // Compared as a difference so a wrap of the clock does not end the wait early.
        const double elapsed = static_cast<double>(plat::MilliSecs() - start);
        // A duration of 0 or less returns on the first check.
        if (elapsed >= static_cast<double>(seconds) * 1000.0) return 0;
        if (anykey()) return 0;
    }
}

float wrapvalue(float value, float low, float high) {
    // An out-of-range value goes to the opposite end and not by a remainder: with low 0 and high
    // 3, 4 gives 0 and -1 gives 3.
    if (value > high) return low;
    if (value < low) return high;
    return value;
}

float limitvalue(float value, float low, float high) {
    if (value > high) return high;
    if (value < low) return low;
    return value;
}

int toggle(int value) { return value == 0 ? 1 : 0; }

int Round(double x) {
    const int whole = plat::TruncToInt(x);
    const double t = x - static_cast<double>(whole);
    // Rounds half up from the truncated value: 2.5 gives 3 and 2.4 gives 2. For negatives,
    // truncation goes toward zero and t is negative, so -2.7 and -2.5 both give -2.
    return t < 0.5 ? whole : whole + 1;
}

}  // namespace game
