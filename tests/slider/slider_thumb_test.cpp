// What a change of value invalidates: SliderMoveThumb only the old and new thumb
// rectangles and nothing when the thumb keeps its pixel; SliderSetValue with redraw
// repaints at once, without redraw touches nothing.
#include "platform/user.h"
#include "slider/slider.h"
#include "slider/slider_geometry.h"
#include "slider/slider_value.h"
#include "tests/slider/slider_fixture.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class SliderThumbTest : public SliderTest {
  protected:
    HWND slider = 0;
    void SetUp() override {
        SliderTest::SetUp();
        slider = MakeSlider(120, 13);
        SliderSetRange(slider, -100, 100);
        SliderSetValue(slider, 0, FALSE);
        UpdateWindow(slider);
    }
    RECT Pending() {
        RECT r;
        return GetUpdateRect(slider, &r, FALSE) ? r : RECT{0, 0, 0, 0};
    }
};

TEST_F(SliderThumbTest, MoveToTheSamePixelInvalidatesNothing) {
    // 1 and 2 both put the tip on pixel 61, which stands for 2.
    SliderSetValue(slider, 2, FALSE);
    for (int16_t v : {2, 1}) {
        SliderMoveThumb(slider, v, FALSE);
        RECT r;
        EXPECT_FALSE(GetUpdateRect(slider, &r, FALSE)) << "value " << v;
        EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 1, 0), 61);
        EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 0, 0), 2);
    }
}

TEST_F(SliderThumbTest, MoveInvalidatesExactlyTheOldAndNewThumb) {
    struct Case {
        int16_t from, to;
    };
    const Case cases[] = {{0, 2}, {0, 100}, {100, -100}, {-98, -100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        SliderSetValue(slider, c.from, FALSE);
        RECT before = SliderThumbRect(slider);
        SliderMoveThumb(slider, c.to, FALSE);
        RECT after = SliderThumbRect(slider);
        ASSERT_FALSE(SameRect(before, after));
        RECT both, client;
        UnionRect(&both, &before, &after);
        GetClientRect(slider, &client);
        IntersectRect(&both, &both, &client); // the update area stays inside the client
        RECT pending = Pending();
        EXPECT_TRUE(SameRect(pending, both)) << "pending " << pending.left << "," << pending.top << ","
                                             << pending.right << "," << pending.bottom;
        ValidateRect(slider, nullptr);
    }
}

TEST_F(SliderThumbTest, MoveWithUpdateRepaintsAtOnce) {
    SliderMoveThumb(slider, 50, TRUE);
    RECT r;
    EXPECT_FALSE(GetUpdateRect(slider, &r, FALSE)) << "painted already";
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 0, 0), 51) << "the value of tip 87";
}

TEST_F(SliderThumbTest, SetValueRedrawsOnlyWhenAsked) {
    SliderSetValue(slider, 100, FALSE);
    RECT r;
    EXPECT_FALSE(GetUpdateRect(slider, &r, FALSE)) << "no redraw asked";
    RECT before = SliderThumbRect(slider);
    // With redraw both thumbs are invalidated and painted at once: nothing stays pending.
    SendMessage(slider, SLM_SETVALUE, static_cast<WPARAM>(-100), 0);
    EXPECT_FALSE(GetUpdateRect(slider, &r, FALSE));
    EXPECT_FALSE(SameRect(before, SliderThumbRect(slider)));
}

} // namespace
