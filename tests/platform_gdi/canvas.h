// A tiny colour bitmap in a memory DC, and its pixels as ASCII art, one string a row:
// '.' white, '#' black, 'r' red, 'g' green, 'b' blue, 'y' yellow, '?' anything else.
#pragma once
#include "platform/gdi.h"
#include <string>
#include <vector>

#define CANVAS_RED RGB(255, 0, 0)
#define CANVAS_GREEN RGB(0, 255, 0)
#define CANVAS_BLUE RGB(0, 0, 255)
#define CANVAS_YELLOW RGB(255, 255, 0)

class Canvas {
  public:
    Canvas(int16_t width, int16_t height, COLORREF fill = RGB(255, 255, 255));
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    std::vector<std::string> Picture() const;
    // Paints an ASCII-art picture (same letters) into the bitmap.
    void Paint(const std::vector<std::string>& rows);

  private:
    HDC dc_ = 0;
    HBITMAP bitmap_ = 0;
    HGDIOBJ previous_ = 0;
};

// The ASCII art of `count` pixels (0x00RRGGBB), `width` a row.
std::vector<std::string> PictureOf(const uint32_t* pixels, int width, int height, int stride);
COLORREF ColorOfLetter(char letter);
