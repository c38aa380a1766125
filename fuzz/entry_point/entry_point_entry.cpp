// Fuzz entry: the plug-in's ENTRYPOINT1 driven through the test host as a host might
// drive it, every choice taken from the input: the selection's geometry (empty and
// negative ones too), the channel count and colour model, the mask flags, which
// services the host offers and what it answers, when the user cancels, what the dialogs
// answer, the settings a host writes between calls, and any sequence of selectors
// (unknown ones among them), but for one rule every host keeps: a run that has started
// is finished before the next one starts. Every call must end with one of the
// protocol's results in the result cell, leave the bytes it does not own as they were,
// and never reach outside a block (the platform's fault ends the run); once the host
// is gone, every far block the plug-in took is back.
#include "fuzz/driver/fuzz_check.h"
#include "host/plugin_state.h"
#include "host/protocol/filter_limits.h"
#include "host/protocol/plugin_codes.h"
#include "platform/kernel.h"
#include "tests/support/test_host.h"
#include <cstdint>

namespace {
// The input read front to back; zeros once it runs out.
class InputBytes {
  public:
    InputBytes(const uint8_t* bytes, size_t length) : data(bytes), left(length) {}
    uint8_t Next() {
        if (left == 0)
            return 0;
        --left;
        return *data++;
    }
    bool empty() const { return left == 0; }

  private:
    const uint8_t* data;
    size_t left;
};

constexpr int MAX_CALLS = 64;

bool IsProtocolResult(int16_t result) {
    return result == RESULT_OK || result == RESULT_CANCELLED || result == ERR_NO_MEMORY ||
           result == ERR_BAD_SELECTOR;
}

void WriteSettings(TestHost& host, int16_t amount, int16_t mode) {
    FARPTR handle = host.block().settingsHandle.get();
    if (handle == 0)
        return;
    auto* inner = static_cast<ule32*>(FarToNative(handle, 4));
    FUZZ_CHECK(inner != nullptr, "the settings handle names a block");
    auto* settings = static_cast<FilterSettings*>(FarToNative(inner->get(), sizeof(FilterSettings)));
    FUZZ_CHECK(settings != nullptr, "the settings block holds its record");
    settings->amount.set(amount);
    settings->mode.set(mode);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputBytes in(data, size);
    TestHostSetup setup;
    setup.top = static_cast<int8_t>(in.Next());
    setup.left = static_cast<int8_t>(in.Next());
    setup.bottom = static_cast<int16_t>(setup.top + in.Next() - 8);
    setup.right = static_cast<int16_t>(setup.left + in.Next() - 8);
    setup.channelCount = static_cast<int16_t>(in.Next() % 6);
    setup.colorModel = static_cast<int16_t>(in.Next() % 7);
    uint8_t flags = in.Next();
    setup.maskAvailable = flags & 1;
    setup.maskSuppressed = (flags >> 1) & 1;
    setup.rowPadding = (flags >> 2) & 7;
    pluginState = {};
    DWORD blocksBefore = PlatformLiveBlockCount();
    {
        TestHost host(setup);
        uint8_t offered = in.Next();
        int bit = 0;
        for (uint32_t code :
             {HOSTSVC_RESAMPLE_PARAM, HOSTSVC_RESAMPLE_ROWS, HOSTSVC_RESAMPLE_2D, HOSTSVC_DRAW_PIXELS})
            host.SetQueryAnswer(code, (offered >> bit++) & 1 ? 0 : 1); // mostly offered
        host.resampleParamAnswer = in.Next();
        host.drawPixelsAnswer = in.Next() & 1;
        host.resamples = (in.Next() & 1) == 0;
        host.cancelAtCheck = in.Next() % 48;
        TestSystemCalls().dialogBoxAnswer = static_cast<int16_t>(1 + in.Next() % 2); // OK or Cancel
        bool runOpen = false; // a start or continue since the last finish
        for (int call = 0; call < MAX_CALLS && !in.empty(); ++call) {
            uint8_t step = in.Next();
            if (step & 0x80) {
                // The host writes settings in the ranges it checks: the amount's, modes 0..2.
                WriteSettings(host,
                              static_cast<int16_t>(in.Next() % (AMOUNT_MAX - AMOUNT_MIN + 1) + AMOUNT_MIN),
                              static_cast<int16_t>(in.Next() % 3));
                continue;
            }
            int16_t selector = static_cast<int16_t>(step % 8) - 1; // -1..6: every step and two unknown ones
            if (selector == SEL_START && runOpen)
                host.Call(SEL_FINISH);
            runOpen = selector == SEL_START || selector == SEL_CONTINUE ? true
                      : selector == SEL_FINISH                          ? false
                                                                        : runOpen;
            int16_t result = host.Call(selector);
            FUZZ_CHECK(host.resultWritten(), "every call writes its result cell");
            FUZZ_CHECK(IsProtocolResult(result), "every result is one of the protocol's");
            FUZZ_CHECK(host.DataCellUntouched(), "the data cell is left alone");
            FUZZ_CHECK(host.UnusedBytesHoldSentinel(), "the record's unused bytes are left alone");
        }
        // A host always ends with finish, which releases what the run holds.
        int16_t finished = host.Call(SEL_FINISH);
        FUZZ_CHECK(IsProtocolResult(finished), "finish answers one of the protocol's results");
    }
    // The first host also makes the module's scratch block, which the module keeps.
    static bool first = true;
    FUZZ_CHECK(PlatformLiveBlockCount() == blocksBefore + (first ? 1 : 0) ||
                   (first && PlatformLiveBlockCount() == blocksBefore),
               "finish gives back the run's blocks");
    first = false;
    pluginState = {};
    return 0;
}
