// The editor's main window on the system's screen: the owner of the plug-in's dialogs
// and message boxes, showing the image being filtered, reduced to fit, with the
// selection framed. Destroyed with the object.
#pragma once
#include "lumograph/image/image.h"
#include "lumograph/session/filter_host.h"
#include "platform/types.h"
#include <cstdint>
#include <vector>

// The host's own module instance, under which it registers its window class.
inline constexpr HINSTANCE HOST_INSTANCE = 0x0011;

// Where the picture of an image lies in the window's client area, and where the
// selection's black frame goes, one pixel outside the picture pixels it covers (right
// and bottom exclusive); a white frame runs around that.
struct ImageView {
    int16_t left = 0, top = 0, width = 0, height = 0;
    RECT selectionFrame{};
};

// Fits an image of the given size into a client area with a margin on every side, never
// enlarging it, centred; the selection in image coordinates is framed just outside the
// picture's pixels it covers.
ImageView FitImageView(int32_t imageWidth, int32_t imageHeight, const Selection& selection,
                       int16_t clientWidth, int16_t clientHeight);

class HostMainWindow {
  public:
    HostMainWindow();
    ~HostMainWindow();
    HostMainWindow(const HostMainWindow&) = delete;
    HostMainWindow& operator=(const HostMainWindow&) = delete;

    HWND handle() const { return window; }
    // Shows the image (a reduced copy is kept; the image may go) and repaints.
    void ShowImage(const Image& image, const Selection& selection);
    const ImageView& view() const { return shown; }

  private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    HWND window = 0;
    ImageView shown;
    std::vector<uint8_t> picture; // shown.width x shown.height pixels of RGB
};
