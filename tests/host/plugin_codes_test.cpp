// The protocol's numbers are fixed by the host, which is built separately: a changed
// value here would break every host silently, so they are pinned once.
#include "host/protocol/plugin_codes.h"
#include <gtest/gtest.h>

TEST(PluginCodes, SelectorsResultsModesAndServicesKeepTheHostsValues) {
    const int selectors[] = {SEL_ABOUT, SEL_PARAMETERS, SEL_PREPARE, SEL_START, SEL_CONTINUE, SEL_FINISH};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(selectors[i], i);
    EXPECT_EQ(RESULT_OK, 0);
    EXPECT_EQ(RESULT_CANCELLED, 1);
    EXPECT_EQ(ERR_NO_MEMORY, -108);
    EXPECT_EQ(ERR_BAD_SELECTOR, -30100);
    EXPECT_EQ(MODE_NORMAL, 0);
    EXPECT_EQ(MODE_HORIZONTAL, 1);
    EXPECT_EQ(MODE_VERTICAL, 2);
    EXPECT_EQ(HOSTSVC_QUERY, 0);
    EXPECT_EQ(HOSTSVC_RESAMPLE_PARAM, 2);
    EXPECT_EQ(HOSTSVC_RESAMPLE_ROWS, 15);
    EXPECT_EQ(HOSTSVC_RESAMPLE_2D, 16);
    EXPECT_EQ(HOSTSVC_DRAW_PIXELS, 19);
    EXPECT_EQ(IDS_FILTER_NAME, 100);
    EXPECT_EQ(IDS_NEEDS_HOST_FEATURES, 16008);
    EXPECT_EQ(IDD_ABOUT, 16000);
    EXPECT_EQ(IDD_PARAMETERS, 16001);
}
