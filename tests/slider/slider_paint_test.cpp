// The slider's look, pixel by pixel: the built-in drawers on a memory context, the same
// picture through WM_PAINT on a test screen, and replaced or null drawers.
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "slider/slider.h"
#include "slider/slider_data.h"
#include "tests/slider/slider_fixture.h"
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t BLACK = 0x000000;

uint32_t WindowColour() {
    COLORREF c = GetSysColor(COLOR_WINDOW);
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

using Pixels = std::set<std::pair<int, int>>;

// The black pixels of a horizontal slider with the default thumb whose tip is at x:
// the track along row 0 from 7 up to width - 7, and the triangle's three edges from the
// tip at (x, 1) down to its base on row 8, 14 pixels wide.
Pixels HorizontalPicture(int width, int tip) {
    Pixels black;
    for (int x = 7; x < width - 7; ++x)
        black.insert({x, 0});
    for (int k = 0; k < 7; ++k) {
        black.insert({tip + k, 1 + k});     // tip to the base's right end
        black.insert({tip - 7 + k, 8 - k}); // the base's left end back to the tip
    }
    for (int x = tip - 6; x <= tip + 7; ++x) // the base, drawn right to left
        black.insert({x, 8});
    return black;
}

// The same for a vertical slider: track down column 0, tip at (1, y), base on column 8.
Pixels VerticalPicture(int height, int tip) {
    Pixels black;
    for (int y = 7; y < height - 7; ++y)
        black.insert({0, y});
    for (int k = 0; k < 7; ++k) {
        black.insert({1 + k, tip - k});     // tip up to the base's top end
        black.insert({8 - k, tip + 7 - k}); // the base's bottom end back to the tip
    }
    for (int y = tip - 7; y <= tip + 6; ++y) // the base, drawn downwards
        black.insert({8, y});
    return black;
}

// Every pixel: black where the picture says, the window colour elsewhere.
void ExpectPicture(const std::vector<uint32_t>& pixels, int width, int height, const Pixels& black) {
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t want = black.count({x, y}) ? BLACK : WindowColour();
            uint32_t got = pixels[static_cast<size_t>(y) * width + x];
            if (got != want && ++wrong <= 10)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", want "
                              << want;
        }
    EXPECT_EQ(wrong, 0) << "pixels differ";
}

// Runs the slider's own drawers, as its painting does, on a fresh memory context.
std::vector<uint32_t> DrawOnMemoryContext(HWND slider, int16_t width, int16_t height) {
    HDC memory = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(0, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    {
        SliderDataLock lock(slider);
        for (FARPTR drawer : {lock.data->drawTrackProc.get(), lock.data->drawThumbProc.get()})
            reinterpret_cast<SliderDrawProc>(FarProcToNative(drawer))(slider, memory, lock.address);
    }
    SelectObject(memory, previous);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    GdiGetBitmapPixels(bitmap, pixels.data(), static_cast<int32_t>(pixels.size()), nullptr, nullptr);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

TEST_F(SliderTest, BuiltInDrawersOnAMemoryContext) {
    HWND slider = MakeSlider(120, 13);
    SliderSetRange(slider, -100, 100);
    for (int16_t value : {-100, 0, 37, 100}) {
        SCOPED_TRACE(testing::Message() << "value " << value);
        SliderSetValue(slider, value, FALSE);
        int tip = static_cast<int>(SendMessage(slider, SLM_GETVALUE, 1, 0));
        ExpectPicture(DrawOnMemoryContext(slider, 120, 13), 120, 13, HorizontalPicture(120, tip));
    }
}

TEST_F(SliderTest, VerticalDrawersOnAMemoryContext) {
    HWND slider = MakeSlider(13, 120, SLS_VERTICAL);
    SliderSetRange(slider, -100, 100);
    SliderSetValue(slider, 37, FALSE);
    ExpectPicture(DrawOnMemoryContext(slider, 13, 120), 13, 120, VerticalPicture(120, 80));
}

class SliderScreenTest : public SliderTest {
  protected:
    std::vector<uint32_t> screen = std::vector<uint32_t>(640 * 480, 0x123456);
    void SetUp() override {
        SliderTest::SetUp();
        GdiUseTestScreen(screen.data(), 640, 480, 640);
    }
    void TearDown() override {
        GdiUseTestScreen(nullptr, 0, 0, 0);
        SliderTest::TearDown();
    }
    // Paints what is pending, parents before children, as the message loop does.
    static void PaintAll() {
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
    }
    std::vector<uint32_t> Area(int left, int top, int width, int height) const {
        std::vector<uint32_t> out;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                out.push_back(screen[static_cast<size_t>(y) * 640 + x]);
        return out;
    }
};

TEST_F(SliderScreenTest, PaintShowsTheSamePictureOnTheScreen) {
    HWND slider = MakeSlider(120, 13, 0, 30, 40);
    SliderSetRange(slider, -100, 100);
    SendMessage(slider, SLM_SETVALUE, 37, 0);
    PaintAll();
    ExpectPicture(Area(30, 40, 120, 13), 120, 13, HorizontalPicture(120, 80));
    EXPECT_NE(screen[39 * 640 + 30], WindowColour()) << "nothing drawn outside the control";
}

struct DrawerCall {
    HWND window;
    HDC dc;
    FARPTR data;
    HWND recordWindow;
    bool locked;
    bool clientSized; // the context draws exactly on the client area
    char which;
};
std::vector<DrawerCall> drawerCalls;

DrawerCall Record(HWND window, HDC dc, FARPTR data, char which) {
    DrawerCall call{window, dc, data, 0, false, false, which};
    call.clientSized = GetPixel(dc, 119, 12) != CLR_INVALID && GetPixel(dc, 120, 12) == CLR_INVALID &&
                       GetPixel(dc, 119, 13) == CLR_INVALID;
    if (auto* d = static_cast<const SliderData*>(FarToNative(data, sizeof(SliderData))))
        call.recordWindow = d->window.get();
    HGLOBAL handle = static_cast<HGLOBAL>(LOWORD(GlobalHandle(SELECTOROF(data))));
    GlobalLock(handle);
    call.locked = GlobalUnlock(handle) != 0; // still locked after our own unlock
    return call;
}
LRESULT RecordingTrack(HWND window, HDC dc, FARPTR data) {
    drawerCalls.push_back(Record(window, dc, data, 't'));
    return 0;
}
LRESULT RecordingThumb(HWND window, HDC dc, FARPTR data) {
    drawerCalls.push_back(Record(window, dc, data, 'h'));
    return 0;
}

TEST_F(SliderScreenTest, ReplacedDrawersGetTheLockedRecordInOrder) {
    HWND slider = MakeSlider(120, 13, 0, 30, 40);
    PaintAll();
    FARPTR track = MakeProcInstance(reinterpret_cast<void*>(&RecordingTrack), SLIDER_TEST_INSTANCE);
    FARPTR thumb = MakeProcInstance(reinterpret_cast<void*>(&RecordingThumb), SLIDER_TEST_INSTANCE);
    SendMessage(slider, SLM_SETDRAWPROC, 1, static_cast<LPARAM>(track));
    SendMessage(slider, SLM_SETDRAWPROC, 0, static_cast<LPARAM>(thumb));
    drawerCalls.clear();
    InvalidateRect(slider, nullptr, TRUE);
    UpdateWindow(slider);
    ASSERT_EQ(drawerCalls.size(), 2u);
    EXPECT_EQ(drawerCalls[0].which, 't') << "the track first";
    EXPECT_EQ(drawerCalls[1].which, 'h');
    for (const DrawerCall& c : drawerCalls) {
        EXPECT_EQ(c.window, slider);
        EXPECT_EQ(c.recordWindow, slider) << "a far pointer to the slider's record";
        EXPECT_TRUE(c.locked) << "the record is locked while drawing";
        EXPECT_TRUE(c.clientSized) << "an off-screen bitmap of the client size";
    }
    EXPECT_EQ(drawerCalls[0].dc, drawerCalls[1].dc);
    // Neither drawer drew: the screen shows the fresh bitmap, black.
    EXPECT_EQ(Area(30, 40, 120, 13), std::vector<uint32_t>(120 * 13, BLACK));

    // A null drawer is skipped.
    SendMessage(slider, SLM_SETDRAWPROC, 1, 0);
    drawerCalls.clear();
    InvalidateRect(slider, nullptr, TRUE);
    UpdateWindow(slider);
    ASSERT_EQ(drawerCalls.size(), 1u);
    EXPECT_EQ(drawerCalls[0].which, 'h');
    DestroyWindow(slider);
    FreeProcInstance(track);
    FreeProcInstance(thumb);
}

} // namespace
