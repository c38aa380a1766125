// A slider whose record cannot be allocated: its creation fails cleanly, nothing leaks,
// and a window without a record takes every slider message harmlessly.
#include "platform/kernel.h"
#include "platform/user.h"
#include "resources/tools/dialog_template_writer.h"
#include "slider/slider.h"
#include "tests/slider/slider_fixture.h"

namespace {

TEST_F(SliderTest, CreationFailsCleanlyWithoutItsRecord) {
    // Both counts are taken before the failure, so any block or window left behind by the failed
    // creation shows as a difference.
    DWORD blocks = PlatformLiveBlockCount(), windows = PlatformWindowCount();
    PlatformFailNthAllocation(1);
    EXPECT_EQ(MakeSlider(120, 13), 0);
    // Zero switches the failure off again; the last MakeSlider needs its allocation to succeed.
    PlatformFailNthAllocation(0);
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
    EXPECT_EQ(PlatformWindowCount(), windows);
    EXPECT_NE(MakeSlider(120, 13), 0) << "the next one is fine";
}

TEST_F(SliderTest, DialogWithAnUnallocatableSliderIsNotCreated) {
    DialogLayout dialog{
        WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 60, 28, 88, 16, "Slider", 8, "Helv"};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteDialogTemplate(
        dialog, {{SLIDER_TEST_ID, DLGCLASS_NONE, "slider", WS_CHILD | WS_VISIBLE, 4, 4, 80, 8, ""}}, &bytes));
    // The template is already written and the counts taken before the ceiling drops, so only the
    // creation of the dialog runs without memory.
    DWORD blocks = PlatformLiveBlockCount(), windows = PlatformWindowCount();
    PlatformSetMemoryCeiling(1); // every allocation from now fails
    EXPECT_EQ(DialogBoxIndirectParam(
                  SLIDER_TEST_INSTANCE, bytes.data(), static_cast<DWORD>(bytes.size()), parent,
                  [](HWND, UINT, WPARAM, LPARAM) -> BOOL { return FALSE; }, 0),
              -1);
    // Zero lifts the ceiling again, so that it does not reach beyond this test.
    PlatformSetMemoryCeiling(0);
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
    EXPECT_EQ(PlatformWindowCount(), windows);
}

TEST_F(SliderTest, MessagesToAWindowWithoutARecordAreHarmless) {
    HWND slider = MakeSlider(120, 13, 0, 10, 10);
    // Take the record away, as if its allocation had failed.
    HGLOBAL handle = RemoveProp(slider, "SLDATA");
    // A handle other than 0 proves that the slider had its record under this property; otherwise
    // the rest would test nothing.
    ASSERT_NE(handle, 0);
    // The property is removed before the block is freed, so the window never refers to freed
    // memory.
    GlobalFree(handle);
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // WM_DESTROY is only sent as a message here. The window itself stays alive, so the queries
    // below still reach the slider's own procedure.
    const Case cases[] = {
        {SLM_SETDRAWPROC, 1, 0x12345678},
        {SLM_SETRESERVED, 0, 7},
        {SLM_SETTHUMBSIZE, 0, MAKELONG(3, 4)},
        {SLM_SETTHUMBOFFSET, static_cast<WPARAM>(-1), 0},
        {SLM_SETVALUE, 5, 0},
        {SLM_SETRANGE, 0, MAKELONG(-1, 1)},
        {WM_PAINT, 0, 0},
        {WM_LBUTTONDOWN, 0, 0},
        {WM_DESTROY, 0, 0},
    };
    // Gives the WM_PAINT in the list something to paint.
    InvalidateRect(slider, nullptr, TRUE);
    for (const Case& c : cases)
        SendMessage(slider, c.message, c.wParam, c.lParam);
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 0, 0), 0);
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 1, 0), 0);
    EXPECT_EQ(SendMessage(slider, SLM_GETRANGE, 0, 0), 0);
    EXPECT_EQ(GetCapture(), 0) << "no mouse loop without a record";
    // The helper functions must cope with the missing record as well as the raw messages do.
    SliderSetRange(slider, 1, 2);
    SliderSetValue(slider, 1, TRUE);
    // The real destruction brings WM_DESTROY a second time, again with no record to release.
    DestroyWindow(slider);
}

} // namespace
