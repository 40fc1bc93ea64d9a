// The key table: every key the game binds or names reaches the code it
// knows it by.
#include <gtest/gtest.h>

#include "sdl/vk_map.hpp"

namespace {

using plat::sdl::VirtualKey;

struct Key {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int vk;
};

// A US layout: the keycode is what SDL reports for the key there.
const Key kUsKeys[] = {
    {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, SDLK_TAB, 9},
    {SDL_SCANCODE_CLEAR, SDLK_CLEAR, 12},
    {SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13},
    {SDL_SCANCODE_PAUSE, SDLK_PAUSE, 19},
    {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
    {SDL_SCANCODE_SPACE, SDLK_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 34},
    {SDL_SCANCODE_END, SDLK_END, 35},
    {SDL_SCANCODE_HOME, SDLK_HOME, 36},
    {SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
    {SDL_SCANCODE_UP, SDLK_UP, 38},
    {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},
    {SDL_SCANCODE_DOWN, SDLK_DOWN, 40},
    {SDL_SCANCODE_SELECT, SDLK_SELECT, 41},
    {SDL_SCANCODE_EXECUTE, SDLK_EXECUTE, 43},
    {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 44},
    {SDL_SCANCODE_INSERT, SDLK_INSERT, 45},
    {SDL_SCANCODE_DELETE, SDLK_DELETE, 46},
    {SDL_SCANCODE_HELP, SDLK_HELP, 47},
    {SDL_SCANCODE_0, SDLK_0, 48},
    {SDL_SCANCODE_1, SDLK_1, 49},
    {SDL_SCANCODE_5, SDLK_5, 53},
    {SDL_SCANCODE_9, SDLK_9, 57},
    {SDL_SCANCODE_A, SDLK_a, 65},
    {SDL_SCANCODE_Q, SDLK_q, 81},
    {SDL_SCANCODE_X, SDLK_x, 88},
    {SDL_SCANCODE_Z, SDLK_z, 90},
    {SDL_SCANCODE_LGUI, SDLK_LGUI, 91},
    {SDL_SCANCODE_RGUI, SDLK_RGUI, 92},
    {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 93},
    {SDL_SCANCODE_KP_0, SDLK_KP_0, 96},
    {SDL_SCANCODE_KP_1, SDLK_KP_1, 97},
    {SDL_SCANCODE_KP_4, SDLK_KP_4, 100},
    {SDL_SCANCODE_KP_9, SDLK_KP_9, 105},
    {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 111},
    {SDL_SCANCODE_F1, SDLK_F1, 112},
    {SDL_SCANCODE_F10, SDLK_F10, 121},
    {SDL_SCANCODE_F11, SDLK_F11, 122},
    {SDL_SCANCODE_F12, SDLK_F12, 123},
    {SDL_SCANCODE_F13, SDLK_F13, 124},
    {SDL_SCANCODE_F24, SDLK_F24, 135},
    {SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, 145},
    {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 160},
    {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 161},
    {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 162},
    {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 163},
    {SDL_SCANCODE_LALT, SDLK_LALT, 164},
    {SDL_SCANCODE_RALT, SDLK_RALT, 165},
    {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 186},
    {SDL_SCANCODE_EQUALS, SDLK_EQUALS, 187},
    {SDL_SCANCODE_COMMA, SDLK_COMMA, 188},
    {SDL_SCANCODE_MINUS, SDLK_MINUS, 189},
    {SDL_SCANCODE_PERIOD, SDLK_PERIOD, 190},
    {SDL_SCANCODE_SLASH, SDLK_SLASH, 191},
    {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 192},
    {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 222},
    {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 226},
};

TEST(VirtualKey, UsLayoutKeysReachTheCodesTheGameUses) {
    for (const Key& k : kUsKeys) EXPECT_EQ(VirtualKey(k.scancode, k.keycode), k.vk) << SDL_GetScancodeName(k.scancode);
}

TEST(VirtualKey, EveryLetterFollowsTheLayout) {
    for (int i = 0; i < 26; ++i) {
        // The same letter wherever the layout puts it.
        EXPECT_EQ(VirtualKey(SDL_SCANCODE_A, 'a' + i), 'A' + i);
        EXPECT_EQ(VirtualKey(SDL_SCANCODE_SEMICOLON, 'a' + i), 'A' + i);
    }
}

TEST(VirtualKey, OtherLayoutsMapByKeycodeForLettersAndPositionForTheRest) {
    const Key keys[] = {
        {SDL_SCANCODE_Q, 'a', 65},               // AZERTY: A where US has Q
        {SDL_SCANCODE_SEMICOLON, 'm', 77},       // AZERTY: M beside L
        {SDL_SCANCODE_M, ',', 188},              // AZERTY: comma on the M position
        {SDL_SCANCODE_Q, '\'', 222},             // Dvorak: quote on the Q position
        {SDL_SCANCODE_W, ',', 188},              // Dvorak: comma on the W position
        {SDL_SCANCODE_Y, 'z', 90},               // QWERTZ: Z where US has Y
        {SDL_SCANCODE_F, 0x0430, 70},            // Cyrillic letter: the position's Latin letter
        {SDL_SCANCODE_1, '&', 49},               // AZERTY digit row: the digit, by position
        {SDL_SCANCODE_LEFTBRACKET, 0xFC, 219},   // German u-umlaut: by position
        {SDL_SCANCODE_SEMICOLON, 0xF6, 186},     // German o-umlaut: by position
    };
    for (const Key& k : keys)
        EXPECT_EQ(VirtualKey(k.scancode, k.keycode), k.vk) << SDL_GetScancodeName(k.scancode) << " " << k.keycode;
}

TEST(VirtualKey, KeysWithoutACodeGiveNone) {
    const Key keys[] = {
        {SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, -1},
        {SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, -1},
        {SDL_SCANCODE_MODE, SDLK_MODE, -1},
        {SDL_SCANCODE_KP_EQUALS, SDLK_KP_EQUALS, -1},
        {static_cast<SDL_Scancode>(SDL_NUM_SCANCODES), SDLK_UNKNOWN, -1},
    };
    for (const Key& k : keys) EXPECT_EQ(VirtualKey(k.scancode, k.keycode), -1) << k.scancode;
}

TEST(VirtualKey, NoKeyGivesTheSidelessModifierCodes) {
    // A capture loop takes the lowest code pressed; 16..18 have no name.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        const auto scancode = static_cast<SDL_Scancode>(sc);
        const int vk = VirtualKey(scancode, SDL_SCANCODE_TO_KEYCODE(scancode));
        EXPECT_TRUE(vk == -1 || (vk >= 0 && vk <= 255)) << sc;
        EXPECT_TRUE(vk < 16 || vk > 18) << sc;
    }
}

}  // namespace
