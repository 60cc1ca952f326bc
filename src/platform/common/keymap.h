// SDL key codes to the game's key numbers.
#pragma once
#include <SDL.h>

#include "platform/platform.h"

namespace plat {
// Letters, digits and F1–F12 are mapped by offset within each range, which relies on each run of
// codes being contiguous on both sides. For example, SDLK_c maps to KEY_A + 2.
inline int KeyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return KEY_A + int(k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return KEY_0 + int(k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return KEY_F1 + int(k - SDLK_F1);
    switch (k) {
        case SDLK_BACKSPACE: return KEY_BACKSPACE;
        case SDLK_TAB: return KEY_TAB;
        // Return and keypad Enter both become KEY_ENTER, so the game cannot tell them apart.
        case SDLK_RETURN: case SDLK_KP_ENTER: return KEY_ENTER;
        case SDLK_ESCAPE: return KEY_ESCAPE;
        case SDLK_SPACE: return KEY_SPACE;
        case SDLK_LEFT: return KEY_LEFT;
        case SDLK_UP: return KEY_UP;
        case SDLK_RIGHT: return KEY_RIGHT;
        case SDLK_DOWN: return KEY_DOWN;
        case SDLK_DELETE: return KEY_DELETE;
        case SDLK_PAGEUP: return KEY_PAGEUP;
        case SDLK_PAGEDOWN: return KEY_PAGEDOWN;
        case SDLK_LSHIFT: return KEY_LSHIFT;
        case SDLK_RSHIFT: return KEY_RSHIFT;
        case SDLK_LCTRL: return KEY_LCONTROL;
        case SDLK_RCTRL: return KEY_RCONTROL;
        case SDLK_LALT: return KEY_LALT;
        case SDLK_RALT: return KEY_RALT;
        // Any key outside these ranges and cases maps to 0.
        default: return 0;
    }
}
// Keys that also arrive as typed characters, the way text fields expect.
inline int CharFromKey(int key) {
    // The results are the ASCII control codes for backspace, tab, carriage return and escape.
    // Every other key gives 0, meaning no typed character.
    switch (key) {
        case KEY_BACKSPACE: return 8;
        case KEY_ENTER: return 13;
        case KEY_ESCAPE: return 27;
        case KEY_TAB: return 9;
        default: return 0;
    }
}
}  // namespace plat
