// The handle table: stock objects, selection and the lifecycle errors.
#include "tests/platform_gdi/canvas.h"
#include <gtest/gtest.h>
#include <set>

namespace {

// Asking twice for the same number must give the same handle, and the set proves that no two
// numbers share one. The numbers 9, -1 and 99 name no stock object and answer 0.
TEST(StockObjects, EveryStockNumberHasItsOwnLastingHandle) {
    const int16_t numbers[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH,
                               NULL_BRUSH,  WHITE_PEN,    BLACK_PEN,  NULL_PEN,     SYSTEM_FONT};
    std::set<HGDIOBJ> handles;
    for (int16_t n : numbers) {
        HGDIOBJ h = GetStockObject(n);
        EXPECT_NE(h, 0) << n;
        EXPECT_EQ(GetStockObject(n), h) << n;
        handles.insert(h);
    }
    EXPECT_EQ(handles.size(), std::size(numbers));
    EXPECT_EQ(GetStockObject(9), 0);
    EXPECT_EQ(GetStockObject(-1), 0);
    EXPECT_EQ(GetStockObject(99), 0);
}

// DeleteObject reports success on a stock object but doesn't destroy it: the handle still fills a
// rectangle afterwards.
TEST(StockObjects, DeletingOneIsHarmless) {
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    EXPECT_TRUE(DeleteObject(black));
    Canvas canvas(2, 1);
    RECT r{0, 0, 1, 1};
    EXPECT_NE(FillRect(canvas.dc(), &r, static_cast<HBRUSH>(black)), 0);
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{"#."}));
}

// Comparing the live object count before and after shows that deleting the DC also gets rid of the
// 1 x 1 bitmap it was created with, which the test never deletes itself.
TEST(MemoryDC, StartsWithAOneByOneMonochromeBitmap) {
    int32_t live = GdiLiveObjectCount();
    HDC dc = CreateCompatibleDC(0);
    ASSERT_NE(dc, 0);
    HBITMAP bitmap = CreateCompatibleBitmap(0, 3, 2);
    HGDIOBJ first = SelectObject(dc, bitmap);
    int16_t width = 0, height = 0;
    ASSERT_TRUE(GdiGetBitmapPixels(first, nullptr, 0, &width, &height));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    // With its first bitmap back, the DC draws in monochrome again, which the next creation
    // depends on.
    EXPECT_EQ(SelectObject(dc, first), bitmap);
    // A bitmap compatible with a DC that draws in monochrome is monochrome: only black
    // and white survive in it.
    HBITMAP mono = CreateCompatibleBitmap(dc, 2, 1);
    SelectObject(dc, mono);
    // Light grey turns white and pure red turns black, so a colour is reduced to one of the two
    // when it is stored, and GetPixel reads back the reduced value.
    SetPixel(dc, 0, 0, RGB(200, 200, 200));
    SetPixel(dc, 1, 0, CANVAS_RED);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
    SelectObject(dc, first);
    EXPECT_TRUE(DeleteObject(mono));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GdiLiveObjectCount(), live);
}

// A new bitmap starts black, which is why Canvas fills its own before use. A zero width or height
// still gives a usable 1 x 1 bitmap, whereas a negative size or a handle that is no DC gives 0.
TEST(MemoryDC, NewBitmapsAreBlackAndEmptyOnesAreOneByOneMonochrome) {
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(0, 2, 2);
    HGDIOBJ first = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));
    SelectObject(dc, first);
    HBITMAP empty = CreateCompatibleBitmap(0, 0, 5);
    ASSERT_NE(empty, 0);
    int16_t width = 0, height = 0;
    GdiGetBitmapPixels(empty, nullptr, 0, &width, &height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(CreateCompatibleBitmap(0, -1, 5), 0);
    EXPECT_EQ(CreateCompatibleBitmap(0x1234, 2, 2), 0);
    DeleteObject(empty);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// A DC holds one brush, one pen and one font side by side, and selecting an object swaps out only
// the one of its own kind. The first answers are therefore the defaults of a new DC: white brush,
// black pen and system font. Null, a DC as the object and a null DC are refused with 0.
TEST(SelectObject, ReturnsThePreviousObjectOfTheSameKind) {
    HDC dc = CreateCompatibleDC(0);
    HBRUSH brush = CreateSolidBrush(CANVAS_RED);
    HPEN pen = CreatePen(PS_SOLID, 1, CANVAS_BLUE);
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, 0), 0);
    EXPECT_EQ(SelectObject(dc, dc), 0);
    EXPECT_EQ(SelectObject(0, brush), 0);
    // Stock objects have taken the places of both by now, so neither deletion is refused.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(pen));
    DeleteDC(dc);
}

// A refused deletion leaves the object alive, so the same call succeeds once something else is
// selected. After that the handle is dead: deleting it again or selecting it fails. DeleteDC
// likewise refuses a second call and a handle of another kind.
TEST(DeleteObject, FailsWhileSelectedAndOnceDeleted) {
    int32_t live = GdiLiveObjectCount();
    HDC dc = CreateCompatibleDC(0);
    HBRUSH brush = CreateSolidBrush(CANVAS_GREEN);
    HBITMAP bitmap = CreateCompatibleBitmap(0, 2, 2);
    SelectObject(dc, brush);
    HGDIOBJ first = SelectObject(dc, bitmap);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(bitmap));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, first);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(dc, brush), 0);
    EXPECT_FALSE(DeleteObject(dc)); // a DC goes with DeleteDC
    EXPECT_FALSE(DeleteObject(0));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(brush));
    EXPECT_EQ(GdiLiveObjectCount(), live);
}

// Deleting the DC ends the selections without destroying the selected objects. They still belong
// to whoever created them and need their own DeleteObject, which now succeeds.
TEST(DeleteDC, ReleasesWhatTheDCHeldSelected) {
    HDC dc = CreateCompatibleDC(0);
    HBRUSH brush = CreateSolidBrush(CANVAS_GREEN);
    HBITMAP bitmap = CreateCompatibleBitmap(0, 2, 2);
    SelectObject(dc, brush);
    SelectObject(dc, bitmap);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(bitmap));
}

// While `one` holds the bitmap, `two` is refused with 0. Putting the first bitmap back into `one`
// frees it for `two`.
TEST(SelectObject, ABitmapBelongsToOneMemoryDCAtATime) {
    HDC one = CreateCompatibleDC(0), two = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(0, 2, 2);
    HGDIOBJ first = SelectObject(one, bitmap);
    EXPECT_NE(first, 0);
    EXPECT_EQ(SelectObject(two, bitmap), 0);
    EXPECT_EQ(SelectObject(one, bitmap), bitmap); // again into its own DC
    SelectObject(one, first);
    EXPECT_NE(SelectObject(two, bitmap), 0);
    std::vector<uint32_t> screen(2 * 2);
    GdiUseTestScreen(screen.data(), 2, 2, 2);
    HDC window = GdiCreateWindowDC(0, 0, nullptr);
    EXPECT_EQ(SelectObject(window, first), 0); // a window DC draws on the screen only
    GdiReleaseWindowDC(window);
    // The screen is a vector local to this test, so it is detached before the vector is destroyed.
    GdiUseTestScreen(nullptr, 0, 0, 0);
    DeleteDC(two);
    DeleteDC(one);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(WindowDC, IsReleasedNotDeleted) {
    int32_t live = GdiLiveObjectCount();
    std::vector<uint32_t> screen(4 * 4, 0xFFFFFF);
    GdiUseTestScreen(screen.data(), 4, 4, 4);
    HDC window = GdiCreateWindowDC(0, 0, nullptr);
    ASSERT_NE(window, 0);
    // Both deletions refuse the window DC and leave it usable, as the compatible DC and bitmap
    // made from it right after show. Only GdiReleaseWindowDC ends it.
    EXPECT_FALSE(DeleteDC(window));
    EXPECT_FALSE(DeleteObject(window));
    HDC memory = CreateCompatibleDC(window);
    EXPECT_NE(memory, 0);
    HBITMAP bitmap = CreateCompatibleBitmap(window, 2, 2);
    HGDIOBJ first = SelectObject(memory, bitmap);
    SetPixel(memory, 0, 0, CANVAS_RED);
    EXPECT_EQ(GetPixel(memory, 0, 0), CANVAS_RED); // a colour bitmap
    SelectObject(memory, first);
    DeleteObject(bitmap);
    DeleteDC(memory);
    GdiReleaseWindowDC(window);
    // The test screen is still attached here, so it is the released handle that makes SetPixel
    // fail.
    EXPECT_EQ(SetPixel(window, 0, 0, CANVAS_RED), CLR_INVALID);
    GdiUseTestScreen(nullptr, 0, 0, 0);
    EXPECT_EQ(GdiLiveObjectCount(), live);
}

// The fills leave columns 0 to 2 black and 3 to 5 white. On row 1 the yellow pen then draws white
// over the black half and the blue pen black over the white half, so each line shows only if its
// colour was reduced the right way.
TEST(MonochromeBitmap, EveryDrawingCallPicksBlackOrWhite) {
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 6, 3);
    HGDIOBJ first = SelectObject(dc, bitmap);
    RECT all{0, 0, 6, 3}, left{0, 0, 3, 3};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));  // light: white
    FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH))); // dark: black
    HPEN yellow = CreatePen(PS_SOLID, 1, CANVAS_YELLOW), blue = CreatePen(PS_SOLID, 1, CANVAS_BLUE);
    SelectObject(dc, yellow);
    MoveToEx(dc, 0, 1, nullptr);
    // The end point is left out, so this covers columns 0 to 2, and the next line starts at column
    // 3.
    LineTo(dc, 3, 1);
    SelectObject(dc, blue);
    LineTo(dc, 6, 1);
    // Takes the blue pen out of the DC so that it can be deleted below; the yellow one was already
    // replaced.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    std::vector<uint32_t> pixels(18);
    int16_t width = 0, height = 0;
    ASSERT_TRUE(GdiGetBitmapPixels(bitmap, pixels.data(), 18, &width, &height));
    EXPECT_EQ(PictureOf(pixels.data(), width, height, width), (std::vector<std::string>{
                                                                  "###...",
                                                                  "...###",
                                                                  "###...",
                                                              }));
    // The bitmap has 6 * 3 = 18 pixels, so a buffer of 17 is one short and the call fails as a
    // whole.
    EXPECT_FALSE(GdiGetBitmapPixels(bitmap, pixels.data(), 17, &width, &height)); // too small
    EXPECT_FALSE(GdiGetBitmapPixels(dc, pixels.data(), 18, &width, &height));     // not a bitmap
    SelectObject(dc, first);
    DeleteObject(yellow);
    DeleteObject(blue);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// The huge bitmap would need over a thousand million pixels. The brushes fill the handle table,
// which must take more than 4000 and fewer than 5000 of them; the loop's end at 5000 keeps the
// test finite if creation never fails.
TEST(Limits, AFullTableOrAHugeBitmapIsAFailureNotACrash) {
    EXPECT_EQ(CreateCompatibleBitmap(0, 32767, 32767), 0);
    int32_t live = GdiLiveObjectCount();
    std::vector<HBRUSH> brushes;
    for (int n = 0; n < 5000; ++n) {
        HBRUSH brush = CreateSolidBrush(RGB(n, 0, 0));
        if (brush == 0)
            break;
        brushes.push_back(brush);
    }
    EXPECT_GT(brushes.size(), 4000u);
    EXPECT_LT(brushes.size(), 5000u);
    // No DC can be created either, so the different kinds of object share one table. Deleting the
    // brushes makes room again, as the last DC shows.
    EXPECT_EQ(CreateCompatibleDC(0), 0);
    for (HBRUSH brush : brushes)
        EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GdiLiveObjectCount(), live);
    HDC dc = CreateCompatibleDC(0);
    EXPECT_NE(dc, 0);
    DeleteDC(dc);
}

TEST(CreatePen, KnowsTheStylesAndHandlesAreReusedLate) {
    EXPECT_EQ(CreatePen(6, 1, 0), 0);
    EXPECT_EQ(CreatePen(-1, 1, 0), 0);
    HPEN pen = CreatePen(PS_DOT, 3, CANVAS_RED);
    ASSERT_NE(pen, 0);
    EXPECT_TRUE(DeleteObject(pen));
    HPEN next = CreatePen(PS_SOLID, 1, CANVAS_RED);
    // The slot just freed must not come back as the same handle at once, or a stale `pen` would
    // silently name the new object.
    EXPECT_NE(next, pen);
    EXPECT_TRUE(DeleteObject(next));
}

} // namespace
