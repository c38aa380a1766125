// Value to position and back, checked against a floating-point model of "the nearest
// step, halves going up" and against the figures of a 120-pixel amount slider.
#include "platform/user.h"
#include "slider/slider.h"
#include "slider/slider_geometry.h"
#include "tests/slider/slider_fixture.h"
#include <cmath>

namespace {

// One row: the value set, the value the slider then reports and the tip it lands on. The two
// values can differ because 200 steps share 106 pixels: 37 gives 137 * 106 / 200 = 72.61, so pixel
// 73 and tip 80, and the way back, 73 * 200 / 106 = 137.7, gives 138 steps, which is 38.
struct SetValueCase {
    int16_t set;
    int16_t storedValue;
    int16_t thumbPos;
};

// Range -100..100 on a 120-pixel slider with the default 14 x 7 thumb: span 106.
const SetValueCase AMOUNT_CASES[] = {
    {37, 38, 80},    {-99, -98, 8},     {150, 100, 113},   {-100, -100, 7}, {0, 0, 60},
    {100, 100, 113}, {-150, -100, 7},   {1, 2, 61},        {2, 2, 61},      {-1, -2, 59},
    {-5, -6, 57},    {-32768, -100, 7}, {32767, 100, 113},
};

TEST_F(SliderTest, AmountSliderFigures) {
    // The same figures along the width of a horizontal slider and the height of a vertical one.
    for (DWORD style : {DWORD{0}, SLS_VERTICAL}) {
        SCOPED_TRACE(style ? "vertical" : "horizontal");
        HWND slider = style ? MakeSlider(13, 120, style) : MakeSlider(120, 13);
        SliderSetRange(slider, -100, 100);
        for (const SetValueCase& c : AMOUNT_CASES) {
            SCOPED_TRACE(testing::Message() << "set " << c.set);
            SliderSetValue(slider, c.set, FALSE);
            EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 0, 0), c.storedValue);
            EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 1, 0), c.thumbPos);
            EXPECT_EQ(SliderValueToPos(slider, c.set), c.thumbPos);
            // The way back starts from the tip, so it yields the stored value and not the one set:
            // tip 80 gives 38, not 37.
            EXPECT_EQ(SliderPosToValue(slider, c.thumbPos), c.storedValue);
        }
        // Tip positions off the track are clamped to its ends.
        EXPECT_EQ(SliderPosToValue(slider, 0), -100);
        EXPECT_EQ(SliderPosToValue(slider, 119), 100);
        EXPECT_EQ(SliderPosToValue(slider, -500), -100);
        DestroyWindow(slider);
    }
}

// The nearest of the steps, halves going up, as real numbers; valid for non-negative
// numerators, which is every case below.
int16_t ModelValueToPos(int min, int max, int extent, int length, int v) {
    v = std::clamp(v, min, max);
    double span = extent - length, range = max - min;
    // Adding one half before the floor sends halves up: 50 on -100..100 gives 79.5, so pixel 80,
    // and half the thumb's length makes that tip 87.
    return static_cast<int16_t>(std::floor((v - min) * span / range + 0.5) + length / 2);
}
int16_t ModelPosToValue(int min, int max, int extent, int length, int x) {
    double span = extent - length, range = max - min;
    // Tips are counted from half a thumb in, so on the 120-pixel shape x below 7 counts as 0 and x
    // above 113 as 106.
    double p = std::clamp(x - length / 2, 0, static_cast<int>(span));
    return static_cast<int16_t>(std::floor(p * range / span + 0.5) + min);
}

TEST_F(SliderTest, MappingsAgreeWithARealNumberModel) {
    struct Shape {
        DWORD style;
        int16_t width, height, length;
        int16_t min, max;
    };
    // The shapes make a pixel both coarser and finer than a step (106 pixels for 200 steps, 43 for
    // 1000, 286 for 7), and their ranges start below, at and above zero.
    const Shape shapes[] = {
        {0, 120, 13, 14, -100, 100},
        {0, 120, 13, 14, 0, 20},
        {0, 300, 13, 14, -3, 4},
        {0, 57, 13, 14, 0, 1000},
        {SLS_VERTICAL, 20, 120, 14, -100, 100},
        {SLS_VERTICAL, 20, 75, 14, 10, 30},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " range " << s.min << ".." << s.max);
        HWND slider = MakeSlider(s.width, s.height, s.style);
        SliderSetRange(slider, s.min, s.max);
        int extent = s.style & SLS_VERTICAL ? s.height : s.width;
        // Five values past each end check the clamping as well.
        for (int v = s.min - 5; v <= s.max + 5; ++v)
            ASSERT_EQ(SliderValueToPos(slider, static_cast<int16_t>(v)),
                      ModelValueToPos(s.min, s.max, extent, s.length, v))
                << "value " << v;
        for (int x = -3; x <= extent + 3; ++x)
            ASSERT_EQ(SliderPosToValue(slider, static_cast<int16_t>(x)),
                      ModelPosToValue(s.min, s.max, extent, s.length, x))
                << "position " << x;
        DestroyWindow(slider);
    }
}

TEST_F(SliderTest, VerticalThumbRectangleLiesAcrossTheTrack) {
    HWND slider = MakeSlider(13, 120, SLS_VERTICAL);
    SliderSetRange(slider, -100, 100);
    SliderSetValue(slider, 37, FALSE);
    RECT thumb = SliderThumbRect(slider);
    EXPECT_EQ(thumb.left, 1) << "thumbOffset across the track";
    // The triangle is centred on its tip, so the rectangle starts half of the 14-pixel length
    // before 80.
    EXPECT_EQ(thumb.top, 80 - 7);
    EXPECT_EQ(thumb.right, 1 + 7 + 1);
    EXPECT_EQ(thumb.bottom, 80 - 7 + 14 + 1);
}

TEST_F(SliderTest, ThumbRectangleCoversTheThumbAndOneMore) {
    HWND slider = MakeSlider(120, 13);
    SliderSetRange(slider, -100, 100);
    SliderSetValue(slider, 37, FALSE); // tip at 80
    RECT thumb = SliderThumbRect(slider);
    EXPECT_EQ(thumb.left, 73);
    EXPECT_EQ(thumb.top, 1);
    // 73 + 14 + 1 along the track, and 1 + 7 + 1 = 9 down. Right and bottom are exclusive, so the
    // extra one takes in the base line drawn on row 8.
    EXPECT_EQ(thumb.right, 88);
    EXPECT_EQ(thumb.bottom, 9);
}

// Here the divisors of the model above would be zero: the range, 5 - 5, on the way to a position,
// and the span, 14 - 14, on the way back. These cases therefore have fixed answers of their own.
TEST_F(SliderTest, EmptyRangeAndTooShortTrackDoNotTrap) {
    HWND slider = MakeSlider(120, 13);
    SliderSetRange(slider, 5, 5);
    SliderSetValue(slider, 9, FALSE);
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 1, 0), 7) << "the tip at the track's start";
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 0, 0), 5);
    HWND shortOne = MakeSlider(14, 13);
    // 9 lies inside the fresh range 0..20, but a track as long as the thumb has one place for the
    // tip, and that reads as the minimum.
    SliderSetValue(shortOne, 9, FALSE);
    EXPECT_EQ(SendMessage(shortOne, SLM_GETVALUE, 0, 0), 0) << "the smallest value";
    EXPECT_EQ(SendMessage(shortOne, SLM_GETVALUE, 1, 0), 7);
}

} // namespace
