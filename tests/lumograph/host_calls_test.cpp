// Every call into the plug-in, the about call among them, goes one way: the record
// carries the settings handle the host keeps and the host's window, and the handle the
// plug-in creates in any call is the one every later call sees.
#include "host/protocol/filter_param_block.h"
#include "host/protocol/plugin_codes.h"
#include "lumograph/session/far_pixel_storage.h"
#include "lumograph/session/filter_host.h"
#include "platform/kernel.h"
#include "tests/lumograph/test_images.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
constexpr HWND PARENT = 0x2345;

struct SeenCall {
    int16_t selector;
    uint32_t handle; // the settings cell as the call found it
    uint16_t parent; // the owner window the record names
};
std::vector<SeenCall> seen;

uint16_t ParentNamed(uint32_t windowInfo) {
    if (windowInfo == 0)
        return 0;
    return static_cast<const HostWindowInfo*>(FarResolve(windowInfo, sizeof(HostWindowInfo)))
        ->parentWindow.get();
}

// A settings block as the plug-in lays it: a far pointer to the record behind it.
uint32_t NewSettingsBlock(int16_t amount, int16_t mode) {
    HGLOBAL memory = GlobalAlloc(GHND, 12);
    uint32_t block = GlobalLock(memory);
    auto* inner = static_cast<ule32*>(FarResolve(block, 12));
    inner->set(block + 4);
    auto* settings = static_cast<FilterSettings*>(FarResolve(block + 4, sizeof(FilterSettings)));
    settings->amount.set(amount);
    settings->mode.set(mode);
    return block;
}

// Creates the settings block on whichever call comes first, as the plug-in does, and
// ends every run at prepare with a cancel.
extern "C" void RecordingEntry(int16_t selector, uint32_t params, uint32_t, uint32_t result) {
    // Both records hold the settings cell at 12 and the window info at their own place.
    auto* cell = static_cast<ule32*>(FarResolve(params + offsetof(FilterParamBlock, settingsHandle), 4));
    uint32_t windowInfo =
        selector == SEL_ABOUT
            ? static_cast<const AboutRecord*>(FarResolve(params, sizeof(AboutRecord)))->hostWindowInfo.get()
            : static_cast<const FilterParamBlock*>(FarResolve(params, sizeof(FilterParamBlock)))
                  ->hostWindowInfo.get();
    seen.push_back({selector, cell->get(), ParentNamed(windowInfo)});
    if (cell->get() == 0)
        cell->set(NewSettingsBlock(-37, MODE_VERTICAL));
    static_cast<le16*>(FarResolve(result, 2))->set(selector == SEL_PREPARE ? RESULT_CANCELLED : RESULT_OK);
}

std::unique_ptr<FilterHost> RecordingHost() {
    seen.clear();
    Outcome<std::unique_ptr<FilterHost>> host = FilterHost::WithEntryPoint(RecordingEntry, "recording");
    EXPECT_TRUE(host.ok());
    host.value()->SetParentWindow(PARENT);
    return std::move(host.value());
}

void RunOnce(FilterHost& host) {
    Image image = MakePatternImage(20, 10, COLOR_RGB, AllocateFarPixels);
    FilterRunOptions options;
    options.showProgress = false;
    Outcome<Image> result = host.Apply(image, options);
    ASSERT_FALSE(result.ok()) << "the stand-in ends every run at prepare";
}
} // namespace

TEST(HostCalls, AHandleMadeInTheAboutCallIsTheOneTheRunSees) {
    std::unique_ptr<FilterHost> host = RecordingHost();
    ASSERT_TRUE(host->About().ok());
    uint32_t made = host->settingsHandle();
    ASSERT_NE(made, 0u) << "the host did not keep the handle the about call made";
    RunOnce(*host);
    ASSERT_TRUE(host->About().ok());
    ASSERT_EQ(seen.size(), 4u); // about, prepare, finish, about
    EXPECT_EQ(seen[0].selector, SEL_ABOUT);
    EXPECT_EQ(seen[0].handle, 0u);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].handle, made) << "call " << i << " (selector " << seen[i].selector << ")";
    EXPECT_EQ(seen[3].selector, SEL_ABOUT);
    ASSERT_TRUE(host->storedSettings().has_value());
    EXPECT_EQ(host->storedSettings()->amount, -37);
    EXPECT_EQ(host->storedSettings()->mode, MODE_VERTICAL);
}

TEST(HostCalls, AHandleMadeInARunIsTheOneTheAboutCallSees) {
    std::unique_ptr<FilterHost> host = RecordingHost();
    RunOnce(*host);
    uint32_t made = host->settingsHandle();
    ASSERT_NE(made, 0u);
    ASSERT_TRUE(host->About().ok());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().selector, SEL_ABOUT);
    EXPECT_EQ(seen.back().handle, made);
}

TEST(HostCalls, EveryCallNamesTheHostsWindowAsTheOwner) {
    std::unique_ptr<FilterHost> host = RecordingHost();
    ASSERT_TRUE(host->About().ok());
    RunOnce(*host);
    ASSERT_FALSE(seen.empty());
    for (const SeenCall& call : seen)
        EXPECT_EQ(call.parent, PARENT) << "selector " << call.selector;
}
