/*
 * Maps SDL key events to virtual-key codes through a table built during compilation that covers
 * every SDL scancode. Entries start at -1, meaning the game has no code for that key, and named
 * runs and single keys then overwrite them. VirtualKey takes a letter from the keycode first, so
 * letters follow the layout. For other keys it checks the scancode's range, lets a letter position
 * that carries punctuation report that punctuation, and otherwise reads the table.
 */
#include "sdl/vk_map.hpp"

#include <array>

namespace plat::sdl {
namespace {

using Table = std::array<short, SDL_NUM_SCANCODES>;

constexpr Table MakeTable() {
    Table t{};
    // Every scancode not assigned below keeps -1, so unlisted keys report no code.
    for (short& v : t) v = -1;
    // This relies on SDL_SCANCODE_A through Z being consecutive: SDL_SCANCODE_C is A + 2 and gets
    // 'C'.
    for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = static_cast<short>('A' + i);
    // SDL numbers the top row 1..9 then 0; the codes are the digits' own.
    for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_1 + i] = static_cast<short>('1' + i);
    // SDL places 0 after 9, so it cannot share the loop's run.
    t[SDL_SCANCODE_0] = '0';
    // F5 is F1 + 4, so it gets 112 + 4 = 116.
    for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<short>(112 + i);
    // This continues the F-key run: F13 gets 124, one past F12's 123.
    for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F13 + i] = static_cast<short>(124 + i);
    // Keypad 1 through 9 get 97 to 105, and keypad 0 takes the 96 just below them.
    for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_KP_1 + i] = static_cast<short>(97 + i);
    t[SDL_SCANCODE_KP_0] = 96;

    t[SDL_SCANCODE_BACKSPACE] = 8;
    t[SDL_SCANCODE_TAB] = 9;
    t[SDL_SCANCODE_CLEAR] = 12;
    t[SDL_SCANCODE_RETURN] = 13;
    // Both return keys and keypad enter share 13, so the game cannot tell them apart.
    t[SDL_SCANCODE_RETURN2] = 13;
    t[SDL_SCANCODE_KP_ENTER] = 13;
    t[SDL_SCANCODE_PAUSE] = 19;
    t[SDL_SCANCODE_CAPSLOCK] = 20;
    t[SDL_SCANCODE_ESCAPE] = 27;
    t[SDL_SCANCODE_SPACE] = 32;
    t[SDL_SCANCODE_PAGEUP] = 33;
    t[SDL_SCANCODE_PAGEDOWN] = 34;
    t[SDL_SCANCODE_END] = 35;
    t[SDL_SCANCODE_HOME] = 36;
    t[SDL_SCANCODE_LEFT] = 37;
    t[SDL_SCANCODE_UP] = 38;
    t[SDL_SCANCODE_RIGHT] = 39;
    t[SDL_SCANCODE_DOWN] = 40;
    t[SDL_SCANCODE_SELECT] = 41;
    t[SDL_SCANCODE_EXECUTE] = 43;
    t[SDL_SCANCODE_PRINTSCREEN] = 44;
    t[SDL_SCANCODE_INSERT] = 45;
    t[SDL_SCANCODE_DELETE] = 46;
    t[SDL_SCANCODE_HELP] = 47;
    t[SDL_SCANCODE_LGUI] = 91;
    t[SDL_SCANCODE_RGUI] = 92;
    t[SDL_SCANCODE_APPLICATION] = 93;
    t[SDL_SCANCODE_KP_MULTIPLY] = 106;
    t[SDL_SCANCODE_KP_PLUS] = 107;
    t[SDL_SCANCODE_KP_MINUS] = 109;
    t[SDL_SCANCODE_KP_PERIOD] = 110;
    t[SDL_SCANCODE_KP_DIVIDE] = 111;
    t[SDL_SCANCODE_NUMLOCKCLEAR] = 144;
    t[SDL_SCANCODE_SCROLLLOCK] = 145;
    t[SDL_SCANCODE_LSHIFT] = 160;
    t[SDL_SCANCODE_RSHIFT] = 161;
    t[SDL_SCANCODE_LCTRL] = 162;
    t[SDL_SCANCODE_RCTRL] = 163;
    t[SDL_SCANCODE_LALT] = 164;
    t[SDL_SCANCODE_RALT] = 165;
    t[SDL_SCANCODE_SEMICOLON] = 186;
    t[SDL_SCANCODE_EQUALS] = 187;
    t[SDL_SCANCODE_COMMA] = 188;
    t[SDL_SCANCODE_MINUS] = 189;
    t[SDL_SCANCODE_PERIOD] = 190;
    t[SDL_SCANCODE_SLASH] = 191;
    t[SDL_SCANCODE_GRAVE] = 192;
    t[SDL_SCANCODE_LEFTBRACKET] = 219;
    t[SDL_SCANCODE_BACKSLASH] = 220;
    t[SDL_SCANCODE_NONUSHASH] = 220;  // the same key on ISO boards
    t[SDL_SCANCODE_RIGHTBRACKET] = 221;
    t[SDL_SCANCODE_APOSTROPHE] = 222;
    t[SDL_SCANCODE_NONUSBACKSLASH] = 226;
    return t;
}

// Being constexpr, the table is filled during compilation and needs no start-up step before the
// first lookup.
constexpr Table kByScancode = MakeTable();

// A letter position that the layout fills with punctuation (a comma on
// the M key, say) takes that punctuation's code; one that holds a letter
// of another script keeps the Latin letter of its position.
int PunctuationKey(SDL_Keycode keycode) {
    // Each code here equals the table entry for the dedicated key of that character, so a ','
    // typed on the M position gives 188, the same as the comma key.
    switch (keycode) {
        case ';': return 186;
        case '=': return 187;
        case ',': return 188;
        case '-': return 189;
        case '.': return 190;
        case '/': return 191;
        case '`': return 192;
        case '[': return 219;
        case '\\': return 220;
        case ']': return 221;
        case '\'': return 222;
        // Any other keycode, including a letter of another script, gives -1 so that VirtualKey
        // falls back to the table.
        default: return -1;
    }
}

}  // namespace

int VirtualKey(SDL_Scancode scancode, SDL_Keycode keycode) {
    // This runs before the range check, so a lowercase keycode yields its capital even with an
    // out-of-range scancode.
    if (keycode >= 'a' && keycode <= 'z') return 'A' + (keycode - 'a');
    // Without this guard, the table index below could run out of bounds.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return -1;
    // Only letter positions consult the keycode's punctuation, so the real punctuation keys always
    // go by position.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        const int punctuation = PunctuationKey(keycode);
        if (punctuation >= 0) return punctuation;
    }
    return kByScancode[scancode];
}

}  // namespace plat::sdl
