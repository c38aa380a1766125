// Text of the controls: mnemonics, alignment, word wrap, and the dotted focus frame.
#include "platform/gdi.h"
#include "platform/user/user_internal.h"
#include <cctype>

namespace user {

// Turns label text into pixels: '&' marks are taken out, the rest is split into lines, and each
// line is drawn in a fixed-width font with an underline below the marked character.
// DrawControlText runs the steps in that order, so line ranges and the underline position both
// count characters of the stripped text. MnemonicOf reads the same marks from the raw text for
// keyboard matching. In both readings '&&' is a literal '&' and a lone '&' at the end marks
// nothing.
std::string StripMnemonic(const std::string& text, int16_t* underlineIndex) {
    std::string out;
    *underlineIndex = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && *underlineIndex < 0)
                *underlineIndex = (int16_t)out.size();
        }
        out += text[i];
    }
    return out;
}

char MnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return (char)std::tolower((unsigned char)text[i + 1]);
    }
    return 0;
}

namespace {

// Splits at carriage returns and line feeds, and with `wrap` at blanks to fit `width`.
std::vector<std::pair<size_t, size_t>> BreakLines(const std::string& s, int16_t width, bool wrap) {
    std::vector<std::pair<size_t, size_t>> lines;
    // Whole characters only; a width below one character gives 0, which turns wrapping off so that
    // the loop below cannot stand still.
    size_t maxChars = width > 0 ? (size_t)(width / FONT_WIDTH) : 0;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = start;
        while (end < s.size() && s[end] != '\r' && s[end] != '\n')
            ++end;
        // [start, end) is one paragraph.
        size_t p = start;
        // With room for 7 characters, "one two three" is cut at the blank at index 7, giving [0,
        // 7) and [8, 13); the blank itself is dropped. The search starts at the cut, so a word
        // that ends exactly at the edge still fits.
        while (wrap && end - p > maxChars && maxChars > 0) {
            size_t cut = p + maxChars;
            size_t blank = cut;
            while (blank > p && s[blank] != ' ')
                --blank;
            if (blank == p) {
                lines.emplace_back(p, cut); // one word longer than the line
                p = cut;
            } else {
                lines.emplace_back(p, blank);
                p = blank + 1;
            }
        }
        // Added even when empty, so blank paragraphs keep their height and empty text still yields
        // one line.
        lines.emplace_back(p, end);
        if (end >= s.size())
            break;
        // "\r\n" is one break.
        start = end + 1;
        if (s[end] == '\r' && start < s.size() && s[start] == '\n')
            ++start;
    }
    return lines;
}

} // namespace

RECT DrawControlText(HDC dc, const RECT& box, const std::string& text, TextAlign align, bool noPrefix,
                     bool wrap) {
    int16_t underline = -1;
    std::string shown = noPrefix ? text : StripMnemonic(text, &underline);
    auto lines = BreakLines(shown, (int16_t)(box.right - box.left), wrap);
    RECT drawn{box.left, box.top, box.left, box.top};
    int16_t y = box.top;
    bool first = true;
    for (auto [from, to] : lines) {
        int16_t n = (int16_t)(to - from);
        int16_t width = (int16_t)(n * FONT_WIDTH);
        int16_t x = box.left;
        if (align == TEXT_CENTER)
            x = (int16_t)(box.left + (box.right - box.left - width) / 2);
        else if (align == TEXT_RIGHT)
            x = (int16_t)(box.right - width);
        if (n > 0)
            TextOut(dc, x, y, shown.c_str() + from, n);
        if (underline >= 0 && (size_t)underline >= from && (size_t)underline < to) {
            int16_t ux = (int16_t)(x + (underline - (int16_t)from) * FONT_WIDTH);
            int16_t uy = (int16_t)(y + FONT_HEIGHT - 2);
            MoveToEx(dc, ux, uy, nullptr);
            LineTo(dc, (int16_t)(ux + FONT_WIDTH), uy);
        }
        // The first line sets both edges, since centred or right-aligned text may not touch the
        // left edge the rectangle starts with.
        if (first || x < drawn.left)
            drawn.left = x;
        if (first || x + width > drawn.right)
            drawn.right = (int16_t)(x + width);
        first = false;
        y = (int16_t)(y + FONT_HEIGHT);
    }
    drawn.bottom = y;
    return drawn;
}

void DrawDottedRect(HDC dc, const RECT& r, DWORD color) {
    if (IsRectEmpty(&r))
        return;
    // Every other pixel is set; right and bottom lie outside the rectangle, hence the -1 for the
    // far edges.
    for (int16_t x = r.left; x < r.right; x = (int16_t)(x + 2)) {
        SetPixel(dc, x, r.top, color);
        SetPixel(dc, x, (int16_t)(r.bottom - 1), color);
    }
    for (int16_t y = r.top; y < r.bottom; y = (int16_t)(y + 2)) {
        SetPixel(dc, r.left, y, color);
        SetPixel(dc, (int16_t)(r.right - 1), y, color);
    }
}

} // namespace user
