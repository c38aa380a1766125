// The virtual clock and the scripted device: time passes only as the program reads
// it or idles, events come when due, and the asynchronous state follows the clock.
#include "platform/user.h"
#include "tests/platform_display/headless_fixture.h"
#include <vector>

using VirtualClockTest = HeadlessDisplayTest;

TEST_F(VirtualClockTest, EveryReadAdvancesByOneMillisecond) {
    EXPECT_EQ(DisplayTickCount(), 0u);
    EXPECT_EQ(DisplayTickCount(), 1u);
    EXPECT_EQ(DisplayTickCount(), 2u);
    DisplayCursorPos();
    DisplayKeyIsDown(VK_LBUTTON);
    EXPECT_EQ(DisplayTickCount(), 5u); // cursor and key reads count too
    EXPECT_EQ(PlatformDisplayClock(), 6u);
    EXPECT_EQ(PlatformDisplayClock(), 6u); // the test hook does not move it
}

TEST_F(VirtualClockTest, EventsAreDueOnlyWhenTheClockReachesThem) {
    Play("3 move 10 20\n"
         "100 click 30 40\n");
    DisplayInputEvent event;
    EXPECT_FALSE(DisplayNextInput(&event)); // clock 0
    DisplayTickCount();
    DisplayTickCount();
    DisplayTickCount(); // clock 3
    ASSERT_TRUE(DisplayNextInput(&event));
    EXPECT_EQ(event.kind, DISPLAY_MOUSE_MOVE);
    EXPECT_EQ(event.x, 10);
    EXPECT_FALSE(DisplayNextInput(&event));
    // Idling jumps to the next event, not beyond.
    EXPECT_TRUE(DisplayWaitForInput());
    EXPECT_EQ(PlatformDisplayClock(), 100u);
    ASSERT_TRUE(DisplayNextInput(&event));
    EXPECT_EQ(event.kind, DISPLAY_BUTTON_DOWN);
    EXPECT_EQ(event.timeMs, 100u);
    ASSERT_TRUE(DisplayNextInput(&event));
    EXPECT_EQ(event.kind, DISPLAY_BUTTON_UP);
    EXPECT_FALSE(DisplayNextInput(&event));
    EXPECT_FALSE(DisplayWaitForInput()); // exhausted
    EXPECT_EQ(PlatformDisplayClock(), 100u);
}

TEST_F(VirtualClockTest, WaitingWhileInputIsDueKeepsTheClock) {
    Play("0 key Return\n");
    EXPECT_TRUE(DisplayWaitForInput());
    EXPECT_TRUE(DisplayWaitForInput());
    EXPECT_EQ(PlatformDisplayClock(), 0u);
}

// A drag as the slider's tracking loop sees it: it never takes the events, only polls
// the cursor and the button, and still moves through the script.
TEST_F(VirtualClockTest, BusyPollingFollowsADrag) {
    Play("10 press 100 50\n"
         "20 move 110 50\n"
         "30 move 120 50\n"
         "40 release 120 50\n");
    ASSERT_TRUE(DisplayWaitForInput());
    DisplayInputEvent press;
    ASSERT_TRUE(DisplayNextInput(&press));
    ASSERT_EQ(press.kind, DISPLAY_BUTTON_DOWN);
    std::vector<int16_t> seen;
    int polls = 0;
    while (DisplayKeyIsDown(VK_LBUTTON) && polls < 1000) {
        int16_t x = DisplayCursorPos().x;
        if (seen.empty() || seen.back() != x)
            seen.push_back(x);
        ++polls;
    }
    EXPECT_EQ(seen, (std::vector<int16_t>{100, 110, 120}));
    EXPECT_LT(polls, 20); // 2 ms per poll from 10 to 40
    EXPECT_EQ(DisplayCursorPos().x, 120);
    // The events are all still there for the queue, in order.
    std::vector<int32_t> kinds;
    DisplayInputEvent event;
    while (DisplayNextInput(&event))
        kinds.push_back(event.kind);
    EXPECT_EQ(kinds, (std::vector<int32_t>{DISPLAY_MOUSE_MOVE, DISPLAY_MOUSE_MOVE, DISPLAY_BUTTON_UP}));
}

TEST_F(VirtualClockTest, AsyncStateFollowsTheScriptTimes) {
    Play("5 press 1 2 right\n"
         "8 key Shift+Tab\n"
         "9 release 3 4 right\n");
    struct Sample {
        uint32_t clock;
        bool right, left;
        int16_t x;
    };
    // Each sample reads the right button, the left one and the cursor, at 1 ms each,
    // and never takes an event: the state runs with the clock alone.
    const Sample expected[] = {
        {0, false, false, 0}, // read at 1, 2, 3
        {3, false, false, 1}, // the press at 5 is seen by the cursor read at 6
        {6, true, false, 3},  // the release at 9 is seen by the cursor read at 9
        {9, false, false, 3},
    };
    for (const Sample& want : expected) {
        uint32_t clock = PlatformDisplayClock();
        bool right = DisplayKeyIsDown(VK_RBUTTON);
        bool left = DisplayKeyIsDown(VK_LBUTTON);
        int16_t x = DisplayCursorPos().x;
        EXPECT_EQ(clock, want.clock);
        EXPECT_EQ(right, want.right) << "at " << clock;
        EXPECT_EQ(left, want.left) << "at " << clock;
        EXPECT_EQ(x, want.x) << "at " << clock;
    }
}

TEST_F(VirtualClockTest, TheSameScriptPlaysTheSameEveryTime) {
    const char* script = "0 move 5 5\n"
                         "7 click 5 5\n"
                         "7 type ok\n"
                         "12 key Escape\n";
    std::vector<std::vector<uint32_t>> runs;
    for (int run = 0; run < 2; ++run) {
        PlatformResetDisplay();
        Play(script);
        std::vector<uint32_t> trace;
        while (DisplayWaitForInput()) {
            DisplayInputEvent event;
            while (DisplayNextInput(&event))
                trace.push_back(static_cast<uint32_t>(event.kind) << 24 | DisplayTickCount());
        }
        runs.push_back(trace);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0].size(), 1u + 2u + 4u + 2u);
}
