// The stand-in's keyboard layout. It is deliberately small: the keys the dialogs
// need, typing the characters USER's TranslateMessage derives from them. Every other
// printable character is delivered as a lone DISPLAY_CHAR, so that each character
// reaches the program exactly once.
#include "platform/display/key_layout.h"
#include "platform/display.h"
#include "platform/user.h"
#include <cctype>
#include <strings.h>

namespace {
// Translates between virtual keys and characters, and from key names to virtual keys.
// DisplayCharacterOfKey holds the layout; StrokeOfCharacter runs it backwards for digits and
// punctuation, so the two directions agree there, and works out letters and Tab itself. In the
// lookups, 0 stands for no character or no key.
struct NamedKey {
    const char* name;
    uint16_t virtualKey;
};
const NamedKey KEY_NAMES[] = {
    {"Return", VK_RETURN}, {"Escape", VK_ESCAPE},  {"Tab", VK_TAB},       {"Left", VK_LEFT},
    {"Right", VK_RIGHT},   {"Up", VK_UP},          {"Down", VK_DOWN},     {"Home", VK_HOME},
    {"End", VK_END},       {"BackSpace", VK_BACK}, {"Delete", VK_DELETE}, {"Space", VK_SPACE},
};

constexpr uint16_t KEY_OEM_PLUS = 0xBB; // '=' and, shifted, '+'
constexpr uint16_t KEY_OEM_COMMA = 0xBC;
constexpr uint16_t KEY_OEM_PERIOD = 0xBE;
} // namespace

extern "C" uint8_t DisplayCharacterOfKey(uint16_t virtualKey, BOOL shift) {
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<uint8_t>(shift ? virtualKey : virtualKey - 'A' + 'a');
    // Shifted digits type nothing here, so '!' or '%' finds no key and travels as a lone
    // character.
    if (virtualKey >= '0' && virtualKey <= '9')
        return shift ? 0 : static_cast<uint8_t>(virtualKey);
    switch (virtualKey) {
    case VK_SPACE:
        return ' ';
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    case VK_OEM_MINUS:
        return shift ? '_' : '-';
    case KEY_OEM_PLUS:
        return shift ? '+' : '=';
    case KEY_OEM_COMMA:
        return shift ? 0 : ',';
    case KEY_OEM_PERIOD:
        return shift ? 0 : '.';
    default:
        return 0;
    }
}

bool StrokeOfCharacter(uint8_t character, KeyStroke& stroke) {
    // Has to come before the range test, which refuses every other control character.
    if (character == '\t') {
        stroke = {VK_TAB, 0};
        return true;
    }
    if (character < 0x20 || character > 0x7E)
        return false;
    if (std::isalpha(character)) {
        // 'a' gives key 'A' with shift 0, and 'A' gives the same key with shift 1.
        stroke = {static_cast<uint16_t>(std::toupper(character)),
                  static_cast<uint8_t>(std::isupper(character) ? 1 : 0)};
        return true;
    }
    // Return, BackSpace and Escape are left out: their characters lie below 0x20 and were refused
    // above.
    static const uint16_t otherKeys[] = {VK_SPACE, VK_OEM_MINUS, KEY_OEM_PLUS, KEY_OEM_COMMA, KEY_OEM_PERIOD};
    for (uint16_t key = '0'; key <= '9'; ++key) {
        if (DisplayCharacterOfKey(key, FALSE) == character) {
            stroke = {key, 0};
            return true;
        }
    }
    for (uint16_t key : otherKeys) {
        for (uint8_t shift = 0; shift < 2; ++shift) {
            // For '+', KEY_OEM_PLUS gives '=' without shift and '+' with it, so the stroke is
            // {0xBB, 1}. The 0 of an untyped combination cannot match, as `character` is at least
            // 0x20 here.
            if (DisplayCharacterOfKey(key, shift) == character) {
                stroke = {key, shift};
                return true;
            }
        }
    }
    // Printable but on no key: still a success, and virtualKey 0 tells the caller to send a lone
    // character.
    stroke = {0, 0};
    return true;
}

uint16_t VirtualKeyOfName(const std::string& name) {
    for (const NamedKey& key : KEY_NAMES) {
        // Case does not matter, so "escape" and "Escape" are the same key.
        if (strcasecmp(key.name, name.c_str()) == 0)
            return key.virtualKey;
    }
    return 0;
}
