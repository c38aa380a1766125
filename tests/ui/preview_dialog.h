// A test dialog for the two previews: a pop-up window with the parameters template's two
// hidden statics, the grid's at its template place and the image preview's moved 149
// pixels right of it (as the parameters dialog moves it), whose WM_PAINT runs the
// previews in the dialog's order. A TestHost drives the plug-in through parameters,
// prepare and start first, so the previews see the state they see in the dialog.
#pragma once
#include "platform/types.h"
#include "tests/support/test_host.h"
#include <cstdint>
#include <memory>
#include <vector>

// The template's places in pixels of the 6 x 13 dialog font: (4, 88) and (10, 88)
// dialog units, both 90 x 90 units.
inline constexpr int16_t GRID_PLACE_X = 6, GRID_PLACE_Y = 143;
inline constexpr int16_t IMAGE_PLACE_X = GRID_PLACE_X + 149, IMAGE_PLACE_Y = 143;
inline constexpr int16_t TEMPLATE_AREA_W = 135, TEMPLATE_AREA_H = 146;
// The dialog's client area on the screen.
inline constexpr int16_t DIALOG_X = 40, DIALOG_Y = 20, DIALOG_W = 300, DIALOG_H = 300;

// The picture of one service 19 call, copied while the call lasts.
struct DrawnPicture {
    int32_t top = 0, left = 0;     // where, in the dialog's client coordinates
    int32_t rows = 0, columns = 0; // the sourceRect's extent
    int32_t rowBytes = 0, pixelBytes = 0;
    std::vector<uint8_t> bytes; // rows x rowBytes
    uint8_t At(int32_t row, int32_t column, int32_t channel) const {
        return bytes[static_cast<size_t>(row * rowBytes + column * pixelBytes + channel)];
    }
};

class PreviewDialog {
  public:
    // The area of the image preview may be given another size than the template's.
    explicit PreviewDialog(const TestHostSetup& setup, int16_t areaWidth = TEMPLATE_AREA_W,
                           int16_t areaHeight = TEMPLATE_AREA_H);
    ~PreviewDialog();
    PreviewDialog(const PreviewDialog&) = delete;
    PreviewDialog& operator=(const PreviewDialog&) = delete;

    TestHost& host() { return *testHost; }
    HWND window() const { return dialog; }
    bool ready() const { return started; }

    // Sets the live amount and mode, invalidates the whole dialog and paints it now.
    void Paint(int16_t amount, int16_t mode);
    // The dialog's later renderings: the amount or the mode changed.
    void Render(int16_t amount, int16_t mode);
    // Every picture the host was asked to draw, in order; the real host's drawing
    // service puts each on the screen.
    std::vector<DrawnPicture> pictures;

  private:
    std::unique_ptr<TestHost> testHost;
    HWND dialog = 0;
    HDC gridDC = 0;
    HBITMAP gridBitmap = 0;
    HGDIOBJ formerBitmap = 0;
    bool started = false;
};
