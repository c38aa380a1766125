// The keyboard layout of the stand-in: which virtual keys type which characters.
#pragma once
#include "platform/types.h"
#include <string>

// How a character is typed: a key press (virtualKey with shift), or, for a character
// no key of the layout types, a lone character event (virtualKey 0).
struct KeyStroke {
    uint16_t virtualKey;
    uint8_t shift;
};
// False when the character cannot be typed at all (control and non-ASCII bytes).
bool StrokeOfCharacter(uint8_t character, KeyStroke& stroke);

// The virtual key of a script key name (Return, Escape, Tab, Left, ...), or 0.
uint16_t VirtualKeyOfName(const std::string& name);
