// Host invariants stop the program in every build, naming the broken condition.
#include "host/host_assert.h"
#include <gtest/gtest.h>

TEST(HostAssertDeathTest, ABrokenInvariantStopsWithItsCondition) {
    int calls = 0;
    HOST_ASSERT(++calls == 1); // evaluated exactly once, also in optimised builds
    EXPECT_EQ(calls, 1);
    EXPECT_DEATH(HOST_ASSERT(calls == 2), "host invariant broken: calls == 2");
}
