// Build step: writes the module's .rsrc image (a .RES file) and its .modnames image,
// which resource_section.S includes into the plug-in file.
#include "resources/module_sections.h"
#include "resources/tools/write_file.h"
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s RESOURCES.res NAMES.bin\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> resources;
    std::vector<uint8_t> names;
    std::string reason;
    if (!BuildModuleResources(&resources, &reason) || !BuildModuleNames(&names, &reason) ||
        !WriteBytesToFile(argv[1], resources, &reason) || !WriteBytesToFile(argv[2], names, &reason)) {
        fprintf(stderr, "%s: %s\n", argv[0], reason.c_str());
        return 1;
    }
    return 0;
}
