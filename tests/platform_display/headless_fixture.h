// A fresh headless display for each test, with a script given inline.
#pragma once
#include "platform/display.h"
#include <gtest/gtest.h>

class HeadlessDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override { PlatformResetDisplay(); }
    void TearDown() override { PlatformResetDisplay(); }
    static void Play(const char* script) {
        char error[256];
        ASSERT_TRUE(DisplayUseScriptText(script, "test", error, sizeof error)) << error;
    }
};
