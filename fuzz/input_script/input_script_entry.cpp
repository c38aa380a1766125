// Fuzz entry: any bytes as an input script given with --input-script. Parsing must
// answer entries or one reason naming the script and its line, never crash, and what
// it answers must be events the display can play: times that never go back, known kinds.
#include "fuzz/driver/fuzz_check.h"
#include "platform/display/input_script.h"
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptEntry> entries;
    std::string error;
    if (!ParseInputScript(text, "fuzz.txt", entries, error)) {
        FUZZ_CHECK(error.rfind("fuzz.txt:", 0) == 0, "a failure names the script");
        FUZZ_CHECK(error.find('\n') == std::string::npos, "a failure is one line");
        return 0;
    }
    uint32_t last = 0;
    for (const ScriptEntry& entry : entries) {
        FUZZ_CHECK(entry.event.timeMs >= last, "times never go back");
        last = entry.event.timeMs;
        FUZZ_CHECK(entry.event.kind != 0 || !entry.screenshotPath.empty(), "a screenshot names its file");
    }
    return 0;
}
