// Fuzz entry: any bytes as a file in the folder `domewarp plugins` lists, read as the
// catalog reads it (the module file's sections, its resources and names) without
// loading it. Reading must answer a listing or one reason naming the file, never crash.
#include "fuzz/driver/fuzz_check.h"
#include "lumograph/session/plugin_catalog.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
// One file, written again for every input, in a folder of this process's own. Plain
// arrays: the clean-up at exit must not outlive what it names.
char scratchFolder[] = "/tmp/domewarp-module-fuzz-XXXXXX";
char scratchFile[sizeof scratchFolder + 16];

void RemoveScratch() {
    unlink(scratchFile);
    rmdir(scratchFolder);
}

const char* ScratchFile() {
    if (scratchFile[0] == 0) {
        FUZZ_CHECK(mkdtemp(scratchFolder) != nullptr, "a scratch folder");
        std::snprintf(scratchFile, sizeof scratchFile, "%s/module.so", scratchFolder);
        std::atexit(RemoveScratch);
    }
    return scratchFile;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ScratchFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr, "the scratch file opens");
    FUZZ_CHECK(std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0,
               "the scratch file is written");
    Outcome<PluginListing> listing = ReadPluginListing(path);
    if (!listing.ok()) {
        const std::string& reason = listing.failure().message;
        FUZZ_CHECK(reason.find(path) != std::string::npos, "a failure names the file");
        FUZZ_CHECK(reason.find('\n') == std::string::npos, "a failure is one line");
        return 0;
    }
    FUZZ_CHECK(listing.value().path == path, "the listing is of the file read");
    return 0;
}
