// Text in the 6 x 13 cell font: colours and background mode, TextOut, extents, DrawText.
#include "platform/gdi.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/font_6x13.h"
#include "platform/gdi/pixel_color.h"
#include "platform/gdi/raster.h"
#include <cstring>
#include <vector>

namespace {

// Draws `length` characters with the top-left corner of the first cell at device (x, y),
// inside `clip` (device pixels, within the DC's clip).
void DrawTextRun(const DeviceContext& dc, int32_t x, int32_t y, const char* text, int32_t length,
                 const DeviceRect& clip) {
    DeviceRect run{x, y, x + FONT_CELL_WIDTH * length, y + FONT_CELL_HEIGHT};
    DeviceRect visible = run.Intersect(clip);
    if (visible.isEmpty())
        return;
    Surface target = dc.target();
    bool mono = dc.isMonochrome();
    // The background has to go down before the glyphs or it would cover them. In the other mode
    // only the ink is drawn and the old pixels show between the strokes.
    if (dc.backgroundMode == OPAQUE)
        RasterFill(target, visible, PixelFor(dc.backgroundColor, mono));
    uint32_t ink = PixelFor(dc.textColor, mono);
    // Only cells that touch the visible part are drawn. With x = 10 and visible columns 20 to 29,
    // first is 10 / 6 = 1 and last is 19 / 6 = 3. Since visible lies inside the run, both are
    // valid indexes into the text.
    int32_t first = (visible.left - x) / FONT_CELL_WIDTH;
    int32_t last = (visible.right - 1 - x) / FONT_CELL_WIDTH;
    for (int32_t i = first; i <= last; ++i) {
        int32_t cellLeft = x + FONT_CELL_WIDTH * i;
        DeviceRect cell{cellLeft, y, cellLeft + FONT_CELL_WIDTH, y + FONT_CELL_HEIGHT};
        // The cast keeps characters from 0x80 up from turning negative where char is signed. Cells
        // at the edge are cut to the visible part, as RasterGlyph does no clipping.
        RasterGlyph(target, cellLeft, y, FontGlyph(static_cast<uint8_t>(text[i])), cell.Intersect(visible),
                    ink);
    }
}

// Points into the caller's text without copying it, so it has no terminating zero and is valid
// only as long as that text.
struct TextLine {
    const char* text;
    int32_t length;
};

bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

// Splits text into lines at CR, LF and CR LF; with `wrapWidth` > 0 also between words,
// so that a line fits that many pixels unless a single word is wider.
std::vector<TextLine> SplitLines(const char* text, int32_t length, bool singleLine, int32_t wrapWidth) {
    std::vector<TextLine> lines;
    // CR and LF are not looked for here; they stay in the line and take up a cell each like other
    // characters.
    if (singleLine) {
        lines.push_back({text, length});
        return lines;
    }
    int32_t start = 0;
    while (true) {
        int32_t end = start;
        while (end < length && !IsBreak(text[end]))
            ++end;
        int32_t from = start;
        // With wrapWidth 30, five cells fit. In "one two six" the search goes back from index 5 to
        // the blank at 3 and gives "one", then from 9 to the blank at 7 and gives "two"; "six"
        // fits and is added after the loop.
        while (wrapWidth > 0 && FONT_CELL_WIDTH * (end - from) > wrapWidth) {
            // The loop runs only while the rest is too wide, so this index is below end and
            // text[cut] can be read.
            int32_t fits = from + wrapWidth / FONT_CELL_WIDTH; // first character that does not fit
            int32_t cut = fits;
            while (cut > from && text[cut] != ' ')
                --cut;
            if (cut == from) { // one long word: it runs on to the next blank
                cut = fits;
                while (cut < end && text[cut] != ' ')
                    ++cut;
            }
            int32_t lineEnd = cut;
            while (lineEnd > from && text[lineEnd - 1] == ' ')
                --lineEnd;
            lines.push_back({text + from, lineEnd - from});
            from = cut;
            // The blanks at a wrap belong to neither line. Skipping them also guarantees progress
            // when the cut itself fell on the first character.
            while (from < end && text[from] == ' ')
                ++from;
        }
        // An empty rest is added only if the line was empty from the start: "a\n\nb" gives "a", ""
        // and "b". Empty text gives one empty line, but blanks left over after a wrap give none.
        if (from < end || lines.empty() || from == start)
            lines.push_back({text + from, end - from});
        if (end >= length)
            break;
        start = end + (text[end] == '\r' && end + 1 < length && text[end + 1] == '\n' ? 2 : 1);
        // A break at the very end opens no further line, so "a\n" is one line.
        if (start >= length)
            break;
    }
    return lines;
}

// Sets one of the DC's colours; the previous one, CLR_INVALID for a bad DC.
COLORREF ReplaceColor(HDC dc, COLORREF DeviceContext::*which, COLORREF color) {
    DeviceContext* context = DeviceContext::Find(dc);
    if (!context)
        return CLR_INVALID;
    COLORREF previous = context->*which;
    context->*which = color & 0x00FFFFFF;
    return previous;
}

} // namespace

extern "C" {

BOOL TextOut(HDC dc, int16_t x, int16_t y, const char* text, int16_t length) {
    DeviceContext* context = DeviceContext::Find(dc);
    // Null text is allowed with length 0, because a run without width never reads it.
    if (!context || length < 0 || (length > 0 && !text))
        return FALSE;
    DrawTextRun(*context, x + context->originX(), y + context->originY(), text, length, context->clip());
    return TRUE;
}

DWORD GetTextExtent(HDC dc, const char* text, int16_t length) {
    (void)text; // every cell is as wide as the next
    if (!DeviceContext::Find(dc) || length < 0)
        return 0;
    // The width is in the low word and the height in the high word: 10 characters give 60 and 13.
    // A length of 0 still has a height, so it differs from the 0 of a failure.
    return MAKELONG(FONT_CELL_WIDTH * length, FONT_CELL_HEIGHT);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    return ReplaceColor(dc, &DeviceContext::textColor, color);
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    return ReplaceColor(dc, &DeviceContext::backgroundColor, color);
}

int16_t SetBkMode(HDC dc, int16_t mode) {
    DeviceContext* context = DeviceContext::Find(dc);
    if (!context || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int16_t previous = context->backgroundMode;
    context->backgroundMode = mode;
    return previous;
}

int16_t DrawText(HDC dc, const char* text, int16_t count, RECT* rect, UINT format) {
    DeviceContext* context = DeviceContext::Find(dc);
    // A count of -1 means text that ends in a zero; anything lower is refused.
    if (!context || !rect || (count != 0 && !text) || count < -1)
        return 0;
    int32_t length = count == -1 ? static_cast<int32_t>(std::strlen(text)) : count;
    bool single = (format & DT_SINGLELINE) != 0;
    int32_t width = rect->right - rect->left;
    std::vector<TextLine> lines =
        SplitLines(text, length, single, (format & DT_WORDBREAK) && !single ? width : 0);
    int32_t height = FONT_CELL_HEIGHT * static_cast<int32_t>(lines.size());
    // Measuring draws nothing and moves only the right and bottom edges. Lines of 3 and 5
    // characters give a width of 30 and a height of 26.
    if (format & DT_CALCRECT) {
        int32_t widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, FONT_CELL_WIDTH * line.length);
        rect->right = static_cast<int16_t>(rect->left + widest);
        rect->bottom = static_cast<int16_t>(rect->top + height);
        return static_cast<int16_t>(height);
    }
    int32_t top = rect->top;
    // Only a single line is placed vertically; several lines start at the top. In a rectangle 40
    // high, the line starts (40 - 13) / 2 = 13 pixels down.
    if (single && (format & DT_VCENTER))
        top = rect->top + (rect->bottom - rect->top - FONT_CELL_HEIGHT) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect->bottom - FONT_CELL_HEIGHT;
    int32_t ox = context->originX(), oy = context->originY();
    DeviceRect clip = context->clip();
    // DT_NOCLIP lifts only the limit of the rectangle; the DC's own clip still holds.
    if (!(format & DT_NOCLIP))
        clip = clip.Intersect(DeviceRect{rect->left, rect->top, rect->right, rect->bottom}.Offset(ox, oy));
    for (size_t i = 0; i < lines.size(); ++i) {
        int32_t lineWidth = FONT_CELL_WIDTH * lines[i].length;
        int32_t left = rect->left;
        // A line wider than the rectangle gets a negative offset and sticks out on both sides. A
        // line of 4 characters in a width of 60 starts 18 pixels in.
        if (format & DT_CENTER)
            left = rect->left + (width - lineWidth) / 2;
        else if (format & DT_RIGHT)
            left = rect->right - lineWidth;
        DrawTextRun(*context, left + ox, top + FONT_CELL_HEIGHT * static_cast<int32_t>(i) + oy, lines[i].text,
                    lines[i].length, clip);
    }
    return static_cast<int16_t>(height);
}

} // extern "C"
