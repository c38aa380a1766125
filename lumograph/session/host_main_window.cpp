/*
 * Shows an image scaled down to a window's client area, with a two-tone frame around the
 * selection. ShowImage fits the image, samples it once into an RGB buffer and forces a repaint;
 * Paint then draws from that buffer and the stored layout, so the image itself isn't needed
 * afterwards. Window messages reach the object through a map from handle to object, which the
 * constructor fills and the destructor clears.
 */
#include "lumograph/session/host_main_window.h"
#include "lumograph/session/rgb_pixel.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include <algorithm>
#include <map>

namespace {
constexpr const char* HOST_WINDOW_CLASS = "LumographMain";
// Room around the picture, so that the selection's frame shows even at the edges.
constexpr int32_t IMAGE_MARGIN = 8;

// The objects behind the windows of the class, for its window procedure.
std::map<HWND, HostMainWindow*>& WindowObjects() {
    static std::map<HWND, HostMainWindow*> objects;
    return objects;
}

// A position in the image to one in a picture `shown` pixels across `size` pixels,
// rounded down (a start) or up (an end).
int32_t ToPicture(int32_t position, int32_t shown, int32_t size, bool roundUp) {
    int64_t scaled = int64_t{position} * shown;
    // With position 5, 624 pixels shown and size 2000, 3120 / 2000 gives 1 rounded down and 2
    // rounded up, so a scaled span never loses a partly covered pixel.
    return static_cast<int32_t>(roundUp ? (scaled + size - 1) / size : scaled / size);
}
} // namespace

ImageView FitImageView(int32_t imageWidth, int32_t imageHeight, const Selection& selection,
                       int16_t clientWidth, int16_t clientHeight) {
    ImageView view;
    // A client area narrower than both margins would give zero or less; at least one pixel keeps
    // the scaling below valid.
    int32_t roomW = std::max<int32_t>(1, clientWidth - 2 * IMAGE_MARGIN);
    int32_t roomH = std::max<int32_t>(1, clientHeight - 2 * IMAGE_MARGIN);
    if (imageWidth <= 0 || imageHeight <= 0)
        return view;
    int32_t w = imageWidth, h = imageHeight;
    // Smaller images keep their size; nothing is enlarged. A 2000 x 1000 image in a 640 x 480
    // client has room for 624 x 464, so width decides and the picture becomes 624 x 312, at left 8
    // and top 84.
    if (w > roomW || h > roomH) {
        // The tighter side decides: compare roomW / w with roomH / h without dividing.
        if (int64_t{roomW} * h <= int64_t{roomH} * w) {
            w = roomW;
            // A 10000 x 5 image would otherwise round to a height of 0 here.
            h = std::max<int32_t>(1, static_cast<int32_t>(int64_t{imageHeight} * roomW / imageWidth));
        } else {
            h = roomH;
            w = std::max<int32_t>(1, static_cast<int32_t>(int64_t{imageWidth} * roomH / imageHeight));
        }
    }
    view.width = static_cast<int16_t>(w);
    view.height = static_cast<int16_t>(h);
    view.left = static_cast<int16_t>((clientWidth - w) / 2);
    view.top = static_cast<int16_t>((clientHeight - h) / 2);
    // The extra pixel on each side puts the frame's line just outside the selected pixels, as
    // right and bottom are exclusive.
    view.selectionFrame = RECT{
        static_cast<int16_t>(view.left + ToPicture(selection.left, w, imageWidth, false) - 1),
        static_cast<int16_t>(view.top + ToPicture(selection.top, h, imageHeight, false) - 1),
        static_cast<int16_t>(view.left + ToPicture(selection.right, w, imageWidth, true) + 1),
        static_cast<int16_t>(view.top + ToPicture(selection.bottom, h, imageHeight, true) + 1),
    };
    return view;
}

HostMainWindow::HostMainWindow() {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = HOST_INSTANCE;
    windowClass.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = HOST_WINDOW_CLASS;
    WNDCLASS existing;
    // The class outlives a single window, so a later object finds it registered already.
    if (!GetClassInfo(HOST_INSTANCE, HOST_WINDOW_CLASS, &existing))
        RegisterClass(&windowClass);
    window = CreateWindow(HOST_WINDOW_CLASS, "Lumograph", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, 0,
                          0, HOST_INSTANCE, nullptr);
    if (!window)
        return;
    // Until this entry exists, messages sent during creation get default handling. It must precede
    // UpdateWindow, whose WM_PAINT is to reach Paint.
    WindowObjects()[window] = this;
    UpdateWindow(window);
}

HostMainWindow::~HostMainWindow() {
    if (!window)
        return;
    // Erased first, so messages sent during destruction no longer reach this object.
    WindowObjects().erase(window);
    DestroyWindow(window);
}

void HostMainWindow::ShowImage(const Image& image, const Selection& selection) {
    if (!window)
        return;
    RECT client;
    GetClientRect(window, &client);
    shown = FitImageView(image.width(), image.height(), selection, client.right, client.bottom);
    picture.assign(static_cast<size_t>(shown.width) * shown.height * 3, 0);
    // Each picture pixel takes the image pixel under its centre.
    for (int32_t y = 0; y < shown.height; ++y) {
        // For 1000 rows shown as 312, row 0 reads 1000 / 624 = 1 and row 311 reads 623000 / 624 =
        // 998, so the index stays inside the image.
        int32_t sy = static_cast<int32_t>((int64_t{2 * y + 1} * image.height()) / (2 * shown.height));
        const uint8_t* row = image.Row(sy);
        for (int32_t x = 0; x < shown.width; ++x) {
            int32_t sx = static_cast<int32_t>((int64_t{2 * x + 1} * image.width()) / (2 * shown.width));
            PixelToRgb(row + static_cast<size_t>(sx) * image.channels(), image.channels(), 1,
                       image.colorModel(), &picture[(static_cast<size_t>(y) * shown.width + x) * 3]);
        }
    }
    // Erasing the background removes what a larger earlier picture left around the new one.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void HostMainWindow::Paint() {
    PAINTSTRUCT paint;
    // BeginPaint also validates the update region; without it WM_PAINT would keep coming, even
    // when there is no picture to draw.
    HDC dc = BeginPaint(window, &paint);
    if (!picture.empty()) {
        GdiDrawRgbPixels(dc, shown.left, shown.top, shown.width, shown.height, picture.data(),
                         shown.width * 3);
        // Black just outside the selection, white around it: it shows on any picture.
        RECT black = shown.selectionFrame;
        RECT white{static_cast<int16_t>(black.left - 1), static_cast<int16_t>(black.top - 1),
                   static_cast<int16_t>(black.right + 1), static_cast<int16_t>(black.bottom + 1)};
        FrameRect(dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FrameRect(dc, &black, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(window, &paint);
}

LRESULT HostMainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto found = WindowObjects().find(window);
    if (message == WM_PAINT && found != WindowObjects().end()) {
        found->second->Paint();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
