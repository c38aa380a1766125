#include "platform/gdi/font_6x13.h"

namespace {

const uint8_t glyphs[224][FONT_CELL_HEIGHT] = {
#include "platform/gdi/font_6x13.inc"
};

} // namespace

const uint8_t* FontGlyph(uint8_t character) {
    // 127 has no glyph of its own in the font and holds its default glyph.
    if (character < 32)
        character = 127;
    return glyphs[character - 32];
}
