// GDI stand-in: device contexts for windows and memory bitmaps, stock objects, solid
// brushes, lines, rectangles, bit-block transfer, a 6x13 bitmap font, and a call that
// draws a host's pixel buffer. Integer coordinates throughout.
#pragma once
#include "platform/types.h"

typedef DWORD COLORREF; // 0x00BBGGRR
#define RGB(r, g, b) COLORREF(BYTE(r) | (WORD(BYTE(g)) << 8) | (DWORD(BYTE(b)) << 16))
#define GetRValue(c) BYTE(c)
#define GetGValue(c) BYTE((c) >> 8)
#define GetBValue(c) BYTE((c) >> 16)

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13

#define CLR_INVALID 0xFFFFFFFFUL

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5

#define SRCCOPY 0x00CC0020UL

#define TRANSPARENT 1
#define OPAQUE 2

#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400

extern "C" {
// A memory DC (dc 0: compatible with the screen), holding a 1x1 monochrome bitmap.
HDC CreateCompatibleDC(HDC dc);
// A black bitmap in the format dc draws in: colour for the screen and window DCs (and
// dc 0), monochrome for a memory DC that holds a monochrome bitmap. A zero width or
// height gives a 1x1 monochrome bitmap.
HBITMAP CreateCompatibleBitmap(HDC dc, int16_t width, int16_t height);
// The previous object of the same kind, 0 on failure (a bitmap into a window DC, or
// one that another DC holds).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// FALSE for a selected object; TRUE, doing nothing, for a stock object.
BOOL DeleteObject(HGDIOBJ object);
BOOL DeleteDC(HDC dc); // memory DCs only
HGDIOBJ GetStockObject(int16_t which);
HBRUSH CreateSolidBrush(COLORREF color);
// Every pen draws one pixel wide; the dashed styles draw solid.
HPEN CreatePen(int16_t style, int16_t width, COLORREF color);

int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int16_t FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
void SetRect(RECT* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
BOOL MoveToEx(HDC dc, int16_t x, int16_t y, POINT* previous);
// From the current position up to (x, y), which is not drawn; a tie between two pixels
// goes to the upper one (flat lines) or the left one (steep lines), in either direction.
BOOL LineTo(HDC dc, int16_t x, int16_t y);
// SRCCOPY only, clipped to both DCs. Colour to monochrome: the source's background
// colour becomes white, every other colour black; monochrome to colour: black becomes
// the target's text colour, white its background colour.
BOOL BitBlt(HDC dest, int16_t x, int16_t y, int16_t width, int16_t height, HDC source, int16_t sourceX,
            int16_t sourceY, DWORD rop);
COLORREF SetPixel(HDC dc, int16_t x, int16_t y, COLORREF color);
COLORREF GetPixel(HDC dc, int16_t x, int16_t y); // CLR_INVALID outside the clip

// Text in the 6x13 cell font (the dialog font and the system font alike).
BOOL TextOut(HDC dc, int16_t x, int16_t y, const char* text, int16_t length);
DWORD GetTextExtent(HDC dc, const char* text, int16_t length); // MAKELONG(width, height)
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int16_t SetBkMode(HDC dc, int16_t mode);

// Text in a rectangle. Lines break at CR, LF and CR LF (and between words with
// DT_WORDBREAK) unless DT_SINGLELINE; DT_VCENTER and DT_BOTTOM place a single line;
// the text is clipped to the rectangle unless DT_NOCLIP; DT_CALCRECT only measures,
// setting the rectangle's right and bottom. Count -1: up to the terminating zero.
// Answers the height of the text.
int16_t DrawText(HDC dc, const char* text, int16_t count, RECT* rect, UINT format);

// For USER: a device context drawing onto the screen with its origin at a screen point
// and clipped to a screen rectangle (null: the whole screen); released with
// GdiReleaseWindowDC.
HDC GdiCreateWindowDC(int16_t originX, int16_t originY, const RECT* clipOnScreen);
// Releasing does not present the screen: USER marks it dirty on ReleaseDC and EndPaint
// and presents once its queue runs idle, so that a burst of painting is one update.
void GdiReleaseWindowDC(HDC dc);

// For the host's drawing service: draws width x height pixels of 8-bit RGB (3 bytes a
// pixel, rowBytes apart) at (x, y) of the context.
BOOL GdiDrawRgbPixels(HDC dc, int16_t x, int16_t y, int16_t width, int16_t height, const BYTE* rgb,
                      int32_t rowBytes);

// For tests and tools: a bitmap's size, and its pixels (0x00RRGGBB, row after row) when
// `pixels` is not null and holds at least width x height values.
BOOL GdiGetBitmapPixels(HBITMAP bitmap, uint32_t* pixels, int32_t maxPixels, int16_t* width, int16_t* height);

// Test hooks: window DCs draw into these pixels instead of the display's framebuffer
// (null returns to the display); the count of live objects that are not stock objects.
void GdiUseTestScreen(uint32_t* pixels, int16_t width, int16_t height, int32_t stride);
int32_t GdiLiveObjectCount(void);
}
