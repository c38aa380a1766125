// Damaged resource images, as a corrupt module file would carry them: every reader either
// accepts the bytes or refuses them, and never reads outside them (run under the
// sanitizers). Fixed seeds keep the damage the same on every run.
#include "platform/dialog_template.h"
#include "platform/module.h"
#include "platform/module/module_names.h"
#include "platform/module/res_directory.h"
#include "resources/tools/dialog_template_writer.h"
#include "resources/tools/name_table_writer.h"
#include "resources/tools/res_writer.h"
#include <gtest/gtest.h>
#include <random>

namespace {

std::vector<uint8_t> SampleImage() {
    ResWriter writer;
    writer.AppendResource(ResId::Named("PIMI"), ResId::Ordinal(1), RESMEM_MOVEABLE,
                          std::vector<uint8_t>(64, 3));
    writer.AppendStringTable({{100, "Domewarp"}, {16008, "a\rb"}}, RESMEM_MOVEABLE);
    std::vector<uint8_t> dialog;
    WriteDialogTemplate({WS_POPUP | DS_SETFONT, 1, 2, 30, 40, "Caption", 8, "Helv"},
                        {{1, DLGCLASS_BUTTON, nullptr, WS_CHILD, 2, 3, 20, 10, "OK"},
                         {210, DLGCLASS_NONE, "slider", WS_CHILD, 4, 22, 80, 8, ""}},
                        &dialog);
    writer.AppendResource(ResId::Ordinal(5), ResId::Ordinal(16001), RESMEM_MOVEABLE, dialog);
    return writer.bytes();
}

// Overwrites a few bytes, favouring the values that make lengths and markers go wrong.
std::vector<uint8_t> Damage(std::vector<uint8_t> bytes, std::mt19937& random) {
    static const uint8_t telling[] = {0x00, 0xFF, 0x80, 0x7F, 0x01, 0xFE};
    int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
        size_t at = random() % bytes.size();
        bytes[at] = random() % 2 ? telling[random() % sizeof telling] : static_cast<uint8_t>(random());
    }
    if (random() % 4 == 0)
        bytes.resize(random() % bytes.size());
    return bytes;
}

TEST(DamagedInput, ResourceImagesAndTheTemplatesInThem) {
    const std::vector<uint8_t> image = SampleImage();
    std::mt19937 random(20240611);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        ResDirectory directory;
        std::string reason;
        if (!ParseResImage(Damage(image, random), &directory, &reason)) {
            EXPECT_FALSE(reason.empty());
            ++refused;
            continue;
        }
        for (const ResEntry& entry : directory.entries) {
            ASSERT_LE(static_cast<size_t>(entry.offset) + entry.size, directory.image.size());
            if (entry.type.isOrdinal && entry.type.ordinal == 5) {
                // A copy of exactly the template's size, so that reading past it is caught.
                std::vector<uint8_t> bytes(directory.image.begin() + entry.offset,
                                           directory.image.begin() + entry.offset + entry.size);
                DialogTemplate dialog;
                ParseDialogTemplate(bytes.data(), static_cast<DWORD>(bytes.size()), &dialog);
            }
        }
        std::string text;
        for (UINT id : {100u, 101u, 16008u, 16015u})
            FindResString(directory, id, &text);
    }
    EXPECT_GT(refused, 0); // the damage did reach the checks
}

TEST(DamagedInput, NameTables) {
    std::vector<uint8_t> tables;
    ASSERT_TRUE(WriteNameTables("DOMEWAZQ", {{4, "WEP"}, {5, "SLIDERWNDPROC"}}, "Domewarp Lumograph filter",
                                {{1, "ENTRYPOINT1"}}, &tables));
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = Damage(tables, random);
        ModuleNames names;
        std::string reason;
        if (!ParseModuleNames(bytes.data(), bytes.size(), &names, &reason)) {
            EXPECT_FALSE(reason.empty());
        }
    }
}

} // namespace
