// Common set-up of the host tests: a clean module state before and after every test.
#pragma once
#include "host/plugin_state.h"
#include "platform/kernel.h"
#include <gtest/gtest.h>

class HostTest : public ::testing::Test {
  protected:
    void SetUp() override { pluginState = {}; }
    void TearDown() override {
        PlatformFailNthAllocation(0);
        pluginState = {};
    }
};

// The settings record behind a handle, through the inner pointer.
inline FilterSettings& SettingsBehind(FARPTR handle) {
    FARPTR inner = static_cast<ule32*>(FarResolve(handle, 4))->get();
    return *static_cast<FilterSettings*>(FarResolve(inner, sizeof(FilterSettings)));
}
