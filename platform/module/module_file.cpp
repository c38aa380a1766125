// Reads the .rsrc and .modnames sections of a module file.
#include "platform/module/module_file.h"
#include "platform/module.h"
#include "platform/module/elf_sections.h"

// The answer decides whether the result may be used: when the names are bad, the resources parsed
// before them are still in it.
int ReadModuleFile(const char* path, ModuleFile* out, std::string* error) {
    *out = ModuleFile{};
    if (path == nullptr || path[0] == '\0') {
        *error = "no module file named";
        return LOADERR_FILE_NOT_FOUND;
    }
    // The order matters, since the requests are read back by position: 0 is .rsrc and 1 is
    // .modnames.
    std::vector<ElfSectionRequest> requests = {{".rsrc", {}, false}, {".modnames", {}, false}};
    std::string reason;
    if (int code = ReadElfSections(path, requests, &reason)) {
        *error = std::string(path) + ": " + reason;
        return code;
    }
    if (!ParseResImage(std::move(requests[0].contents), &out->resources, &reason)) {
        *error = std::string(path) + ": resources (.rsrc): " + reason;
        return LOADERR_INVALID_FORMAT;
    }
    out->hasNames = requests[1].found;
    // The section may be absent, but ParseModuleNames reports empty input as truncated, so it is
    // called only when the section was found.
    if (out->hasNames &&
        !ParseModuleNames(requests[1].contents.data(), requests[1].contents.size(), &out->names, &reason)) {
        *error = std::string(path) + ": names (.modnames): " + reason;
        return LOADERR_INVALID_FORMAT;
    }
    return 0;
}
