// The class and the record: registration, defaults, and what each private message
// changes and answers.
#include "platform/kernel.h"
#include "platform/user.h"
#include "slider/slider.h"
#include "slider/slider_data.h"
#include "slider/slider_draw.h"
#include "tests/slider/slider_fixture.h"

namespace {

// A copy of the record as it is between messages (unlocked).
SliderData RecordOf(HWND slider) {
    // The lock ends when the function returns, after the copy is made, so the caller can go on
    // sending messages but does not see later changes in its copy. Without a record the check
    // fails and an empty record comes back, which avoids reading through a null pointer.
    SliderDataLock lock(slider);
    EXPECT_NE(lock.data, nullptr);
    return lock.data != nullptr ? *lock.data : SliderData{};
}

TEST_F(SliderTest, ClassIsRegisteredOncePerInstanceWithItsAttributes) {
    EXPECT_EQ(RegisterSliderClass(SLIDER_TEST_INSTANCE), 0) << "already registered";
    WNDCLASS c{};
    ASSERT_TRUE(GetClassInfo(SLIDER_TEST_INSTANCE, "SLIDER", &c)) << "names match without regard to case";
    EXPECT_EQ(c.style, 0);
    EXPECT_EQ(c.lpfnWndProc, &SLIDERWNDPROC);
    EXPECT_EQ(c.cbClsExtra, 0);
    EXPECT_EQ(c.cbWndExtra, 0);
    EXPECT_EQ(c.hIcon, 0);
    EXPECT_EQ(c.hCursor, LoadCursor(0, IDC_ARROW));
    EXPECT_EQ(c.hbrBackground, COLOR_WINDOW + 1);
    EXPECT_EQ(c.lpszMenuName, nullptr);
    EXPECT_FALSE(GetClassInfo(0x0999, "Slider", &c)) << "only for the instance that registered it";

    UnregisterSliderClass(SLIDER_TEST_INSTANCE);
    EXPECT_FALSE(GetClassInfo(SLIDER_TEST_INSTANCE, "Slider", &c));
    // With the class gone, creating a slider fails and gives 0.
    EXPECT_EQ(MakeSlider(120, 13), 0);
    EXPECT_EQ(RegisterSliderClass(SLIDER_TEST_INSTANCE), 1) << "registered again after unregistering";
}

// The built-in drawers are shared: the registration from SetUp and the one for OTHER both keep
// them alive, and they go when the last of the two is unregistered.
TEST_F(SliderTest, BuiltInDrawersLastAsLongAsAnyInstanceHasTheClass) {
    constexpr HINSTANCE OTHER = 0x0999;
    ASSERT_EQ(RegisterSliderClass(OTHER), 1);
    FARPTR track = BuiltInTrackDrawer();
    UnregisterSliderClass(OTHER);
    EXPECT_EQ(BuiltInTrackDrawer(), track) << "still in use by the first instance";
    EXPECT_EQ(FarProcToNative(track), reinterpret_cast<void*>(&SliderDrawTrack));
    // If a repeated unregister gave up a second share, the first instance would lose its drawers
    // while it still has the class.
    UnregisterSliderClass(OTHER); // not registered: changes nothing
    EXPECT_EQ(BuiltInTrackDrawer(), track);
    UnregisterSliderClass(SLIDER_TEST_INSTANCE);
    EXPECT_EQ(BuiltInTrackDrawer(), 0u);
    EXPECT_EQ(BuiltInThumbDrawer(), 0u);
    ASSERT_EQ(RegisterSliderClass(SLIDER_TEST_INSTANCE), 1);
    EXPECT_NE(BuiltInTrackDrawer(), 0u);
}

TEST_F(SliderTest, FreshSlidersHaveTheDefaults) {
    struct Case {
        DWORD style;
        int16_t vertical, thumbWidth, thumbHeight;
    };
    for (Case c : {Case{0, 0, 14, 7}, Case{SLS_VERTICAL, 1, 7, 14}}) {
        SCOPED_TRACE(c.vertical ? "vertical" : "horizontal");
        // A square client area gives both orientations a track of 120 pixels, so the defaults
        // differ only in the vertical flag and the swapped thumb size: 14 along the track, 7
        // across it.
        HWND slider = MakeSlider(120, 120, c.style);
        ASSERT_NE(slider, 0);
        SliderData d = RecordOf(slider);
        EXPECT_EQ(d.window.get(), slider);
        EXPECT_EQ(d.vertical.get(), c.vertical);
        EXPECT_EQ(d.rangeMin.get(), 0);
        EXPECT_EQ(d.rangeMax.get(), 20);
        // Value 0 is the low end of 0..20, so the tip stands half the thumb's length, 14 / 2, into
        // the track.
        EXPECT_EQ(d.thumbPos.get(), 7);
        EXPECT_EQ(d.value.get(), 0);
        EXPECT_EQ(d.thumbOffset.get(), 1);
        EXPECT_EQ(d.thumbWidth.get(), c.thumbWidth);
        EXPECT_EQ(d.thumbHeight.get(), c.thumbHeight);
        EXPECT_EQ(d.optionBits.get(), 0u);
        EXPECT_EQ(d.reservedValue.get(), 0);
        EXPECT_EQ(d.drawTrackProc.get(), BuiltInTrackDrawer());
        EXPECT_EQ(d.drawThumbProc.get(), BuiltInThumbDrawer());
        EXPECT_EQ(FarProcToNative(d.drawTrackProc.get()), reinterpret_cast<void*>(&SliderDrawTrack));
        EXPECT_EQ(FarProcToNative(d.drawThumbProc.get()), reinterpret_cast<void*>(&SliderDrawThumb));
        // The maximum travels in the high word and the minimum in the low one: 20 * 65536 + 0.
        EXPECT_EQ(SendMessage(slider, SLM_GETRANGE, 0, 0), 20 * 65536);
        EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 0, 0), 0);
        EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 1, 0), 7);
        DestroyWindow(slider);
    }
}

TEST_F(SliderTest, RecordIsAMovableZeroFilledBlockUnlockedBetweenMessages) {
    HWND slider = MakeSlider(120, 13);
    // The slider keeps the handle of its record in this window property, which is how the test
    // reaches the block itself.
    HGLOBAL handle = GetProp(slider, "sldata");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(GlobalSize(handle), sizeof(SliderData));
    EXPECT_FALSE(GlobalUnlock(handle)) << "the block must not stay locked";
    // Counted while the slider is alive, so the one block that disappears is its record.
    DWORD blocks = PlatformLiveBlockCount();
    DestroyWindow(slider);
    EXPECT_EQ(PlatformLiveBlockCount(), blocks - 1) << "WM_DESTROY frees the record";
}

TEST_F(SliderTest, SetRangeMovesNothingUntilTheNextSetValue) {
    HWND slider = MakeSlider(120, 13);
    // Painting now empties the update region, so anything GetUpdateRect found later would come
    // from the range message.
    UpdateWindow(slider);
    SendMessage(slider, SLM_SETRANGE, 0, MAKELONG(-100, 100));
    EXPECT_EQ(SendMessage(slider, SLM_GETRANGE, 0, 0), MAKELONG(-100, 100));
    // On the new range tip 7 would read as -100. The answer 0 shows that the value is kept in the
    // record and not worked out from the tip.
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 0, 0), 0);
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 1, 0), 7);
    RECT pending;
    EXPECT_FALSE(GetUpdateRect(slider, &pending, FALSE)) << "nothing redrawn";
    SendMessage(slider, SLM_SETVALUE, static_cast<WPARAM>(0), 0);
    // 0 is 100 steps above the new minimum: 100 * 106 / 200 = 53, and 7 more makes 60.
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 1, 0), 60);

    SliderSetRange(slider, -50, 50);
    EXPECT_EQ(SendMessage(slider, SLM_GETRANGE, 0, 0), MAKELONG(-50, 50));
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 1, 0), 60);
}

TEST_F(SliderTest, GetValueWidensWithSign) {
    HWND slider = MakeSlider(120, 13);
    SliderSetRange(slider, -5, 5);
    SliderSetValue(slider, -5, FALSE);
    // The ends of a range are stored exactly, so -5 stays -5; its low word widened without the
    // sign would read 65531.
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 0, 0), -5);
    SliderSetRange(slider, -100, 100);
    SliderSetValue(slider, -100, FALSE);
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 0, 0), -100);
    EXPECT_EQ(SendMessage(slider, SLM_GETRANGE, 0, 0), static_cast<LRESULT>(0x0064FF9C))
        << "-100 in the low word";
}

TEST_F(SliderTest, ThumbOffsetMinusOneSitsTheBaseOnTheBottomRow) {
    struct Case {
        DWORD style;
        int16_t width, height;
        WPARAM offset;
        int16_t expected;
    };
    // Offset -1 stands for client height - thumb height - 1, which puts the base of the first
    // thumb on row 5 + 7 = 12, the last of 13. The vertical case gives 120 - 14 - 1 = 105, where
    // the width would have given 20 - 7 - 1 = 12. Other negative offsets get no such treatment: -2
    // is stored as it is.
    const Case cases[] = {
        {0, 120, 13, static_cast<WPARAM>(-1), 5},              // 13 - 7 - 1
        {0, 120, 13, 3, 3},                                    // taken as it is
        {SLS_VERTICAL, 20, 120, static_cast<WPARAM>(-1), 105}, // client height, whatever the orientation
        {0, 120, 30, static_cast<WPARAM>(-2), -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " offset " << static_cast<int16_t>(c.offset));
        HWND slider = MakeSlider(c.width, c.height, c.style);
        SendMessage(slider, SLM_SETTHUMBOFFSET, c.offset, 0);
        EXPECT_EQ(RecordOf(slider).thumbOffset.get(), c.expected);
        DestroyWindow(slider);
    }
}

TEST_F(SliderTest, SettersStoreWithoutRedrawing) {
    HWND slider = MakeSlider(120, 13);
    UpdateWindow(slider);
    SendMessage(slider, SLM_SETTHUMBSIZE, 0, MAKELONG(10, 5));
    // The top bit of this pattern is set, so the field has to keep all 32 bits and reads back as a
    // negative number.
    SendMessage(slider, SLM_SETRESERVED, 0, static_cast<LPARAM>(0x89ABCDEF));
    // A wParam of 1 picks the track drawer and 0 the thumb drawer. The address is stored without
    // being called, so the slider must not be painted until the last line of the test replaces it.
    SendMessage(slider, SLM_SETDRAWPROC, 1, 0);
    SendMessage(slider, SLM_SETDRAWPROC, 0, static_cast<LPARAM>(0x12345678));
    SliderData d = RecordOf(slider);
    EXPECT_EQ(d.thumbWidth.get(), 10);
    EXPECT_EQ(d.thumbHeight.get(), 5);
    // A tip recomputed for the 10-pixel thumb would stand at 5, half the new length.
    EXPECT_EQ(d.thumbPos.get(), 7) << "not recomputed";
    EXPECT_EQ(d.reservedValue.get(), static_cast<int32_t>(0x89ABCDEF));
    EXPECT_EQ(d.drawTrackProc.get(), 0u);
    EXPECT_EQ(d.drawThumbProc.get(), 0x12345678u);
    EXPECT_EQ(d.optionBits.get(), 0u);
    RECT pending;
    EXPECT_FALSE(GetUpdateRect(slider, &pending, FALSE)) << "nothing invalidated";
    SendMessage(slider, SLM_SETDRAWPROC, 0, 0); // the bogus address is never called
}

TEST_F(SliderTest, KeysAndFocusAreLeftToTheDefaultProcedure) {
    HWND slider = MakeSlider(120, 13);
    SendMessage(slider, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessage(slider, WM_CHAR, '5', 0);
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 1, 0), 7);
    // Comparing with the default procedure's own answer shows that the slider asks a dialog for no
    // keys of its own.
    EXPECT_EQ(SendMessage(slider, WM_GETDLGCODE, 0, 0), DefWindowProc(slider, WM_GETDLGCODE, 0, 0));
    EXPECT_NE(GetFocus(), slider);
}

} // namespace
