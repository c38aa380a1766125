// The command's option values as users write them: every accepted form of a selection
// gives the rectangle it names, every malformed one a usage failure naming the option.
#include "apps/domewarp/option_values.h"
#include <gtest/gtest.h>

namespace {
struct SelectionCase {
    const char* text;
    int32_t left, top, width, height;
};

class SelectionForms : public ::testing::TestWithParam<SelectionCase> {};

// A Selection holds edges, not a size, so width and height are checked as differences:
// "10,20,30,40" has its right edge at 40 and its bottom edge at 60.
TEST_P(SelectionForms, NameTheRectangle) {
    const SelectionCase& c = GetParam();
    Outcome<Selection> parsed = ParseSelection(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.failure().message;
    EXPECT_EQ(parsed.value().left, c.left) << c.text;
    EXPECT_EQ(parsed.value().top, c.top) << c.text;
    EXPECT_EQ(parsed.value().right - parsed.value().left, c.width) << c.text;
    EXPECT_EQ(parsed.value().bottom - parsed.value().top, c.height) << c.text;
}

// The comma form puts the position first, the x form the size, with signed offsets that default to
// 0. Parsing knows no image, so a negative position is kept as written and a width of 0 is
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Accepted, SelectionForms,
    ::testing::Values(SelectionCase{"10,20,30,40", 10, 20, 30, 40},
                      SelectionCase{"+10,+20,30,40", 10, 20, 30, 40},
                      SelectionCase{"30x40+10+20", 10, 20, 30, 40},
                      SelectionCase{"30X40+10+20", 10, 20, 30, 40}, SelectionCase{"30x40", 0, 0, 30, 40},
                      SelectionCase{"30x40+0+0", 0, 0, 30, 40}, SelectionCase{"30x40-5+7", -5, 7, 30, 40},
                      SelectionCase{"30x40+5-7", 5, -7, 30, 40}, SelectionCase{"1x1+999+3", 999, 3, 1, 1},
                      SelectionCase{"0x40", 0, 0, 0, 40}));

class MalformedSelections : public ::testing::TestWithParam<const char*> {};

// The message must begin with the option and the text exactly as typed, then a colon: "--select
// x40:" for "x40".
TEST_P(MalformedSelections, AreUsageFailuresNamingTheOption) {
    Outcome<Selection> parsed = ParseSelection(GetParam());
    ASSERT_FALSE(parsed.ok()) << GetParam();
    EXPECT_EQ(parsed.failure().kind, FailureKind::USAGE);
    EXPECT_EQ(parsed.failure().message.rfind(std::string("--select ") + GetParam() + ":", 0), 0u)
        << parsed.failure().message;
}

// Offsets come as a pair or not at all, and signs, fractions, spaces and mixed forms are refused
// where they do not belong. The last entry is well formed, so it is refused for its value.
INSTANTIATE_TEST_SUITE_P(Refused, MalformedSelections,
                         ::testing::Values("", "1,2,3", "1,2,3,4,5", "a,b,c,d", "30x", "x40", "30x40+10",
                                           "30x40+10+", "30x40++10", "30x40+10+20+5", "+30x40", "-30x40+1+1",
                                           "30x-40", "30x40x50", "30*40", "30x40+1.5+2", "30x40 +1+2",
                                           "30x40+1,2", "2000000x1"));
} // namespace
