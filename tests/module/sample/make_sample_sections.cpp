// Writes the sample module's .rsrc and .modnames images.
#include "platform/dialog_template.h"
#include "platform/module.h"
#include "resources/tools/dialog_template_writer.h"
#include "resources/tools/name_table_writer.h"
#include "resources/tools/res_writer.h"
#include "resources/tools/write_file.h"
#include <cstdio>

// Builds a resource image and a name table image in memory, then writes them to the two paths
// given. Both are complete before a file is opened. The exit status is 2 for a wrong argument
// count, 1 for a failed write and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s RESOURCES.res NAMES.bin\n", argv[0]);
        return 2;
    }
    ResWriter writer;
    writer.AppendResource(ResId::Named("DATA"), ResId::Ordinal(7), RESMEM_MOVEABLE, {1, 2, 3, 4, 5, 6, 7});
    writer.AppendResource(ResId::Ordinal(10), ResId::Named("BLOB"), RESMEM_MOVEABLE, {0xB1, 0x0B});
    writer.AppendResource(ResId::Named("EMPTY"), ResId::Ordinal(1), RESMEM_MOVEABLE, {});
    // LibMain in sample_module.cpp loads string 1. By sixteens, 1 and 2 share block 1 and 40 lies
    // in block 3.
    writer.AppendStringTable({{1, "first"}, {2, "second"}, {40, "forty"}}, RESMEM_MOVEABLE);
    std::vector<uint8_t> dialog;
    WriteDialogTemplate({WS_POPUP | DS_SETFONT, 1, 2, 30, 40, "Sample", 8, "Helv"},
                        {{1, DLGCLASS_BUTTON, nullptr, WS_CHILD | WS_VISIBLE, 2, 3, 20, 10, "OK"}}, &dialog);
    writer.AppendResource(ResId::Ordinal(5), ResId::Ordinal(300), RESMEM_MOVEABLE, dialog);

    std::vector<uint8_t> names;
    // NOSUCHSYMBOL has no function in sample_module.cpp; the other exported names do.
    WriteNameTables("SAMPLEMOD", {{3, "SAMPLERECORDWEP"}, {4, "WEP"}}, "Sample module",
                    {{1, "SAMPLEINSTANCE"}, {2, "SAMPLESTRINGATLOAD"}, {9, "NOSUCHSYMBOL"}}, &names);

    std::string reason;
    // The || skips the second file once the first has failed, so reason belongs to the write that
    // failed.
    if (!WriteBytesToFile(argv[1], writer.bytes(), &reason) || !WriteBytesToFile(argv[2], names, &reason)) {
        fprintf(stderr, "%s: %s\n", argv[0], reason.c_str());
        return 1;
    }
    return 0;
}
