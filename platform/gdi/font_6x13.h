// The one font: 6 x 13 pixel cells, ISO 8859-1, from the public-domain 6x13 fixed font.
#pragma once
#include <cstdint>

#define FONT_CELL_WIDTH 6
#define FONT_CELL_HEIGHT 13
#define FONT_ASCENT 11

// The 13 rows of a character's cell, top row first, bit 7 the left column. Characters
// the font lacks (control codes, 127 to 159) show its default glyph.
const uint8_t* FontGlyph(uint8_t character);
