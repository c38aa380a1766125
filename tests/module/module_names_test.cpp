// The module's name tables: written and read back, and corrupt tables refused.
#include "platform/module/module_names.h"
#include "resources/tools/name_table_writer.h"
#include <gtest/gtest.h>

namespace {

// Checks the name table parser against hand-written bytes, against the writer's output and against
// truncations of it. An entry is a length byte, the name and a two-byte ordinal, low byte first; a
// length of 0 ends the table. The first entry of a table is no export: it holds the module name in
// the resident table and the description in the non-resident one. The exports of both tables land
// in one list, resident ones first.
TEST(ModuleNames, ReadsAHandAssembledPairOfTables) {
    const std::vector<uint8_t> bytes = {
        3, 'M', 'O', 'D', 0,   0, 3, 'W', 'E', 'P', 4, 0, 0, // resident: module name, WEP @4
        4, 'D', 'e', 's', 'c', 0, 0, 1,   'E', 1,   0, 0,    // non-resident: description, E @1
    };
    ModuleNames names;
    std::string reason;
    ASSERT_TRUE(ParseModuleNames(bytes.data(), bytes.size(), &names, &reason)) << reason;
    EXPECT_EQ(names.moduleName, "MOD");
    EXPECT_EQ(names.description, "Desc");
    ASSERT_EQ(names.exports.size(), 2u);
    EXPECT_EQ(names.exports[0].name, "WEP");
    EXPECT_EQ(names.exports[0].ordinal, 4);
    EXPECT_EQ(names.exports[1].name, "E");
    EXPECT_EQ(names.exports[1].ordinal, 1);
}

TEST(ModuleNames, WriterAndReaderAgree) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteNameTables("SAMPLE", {{4, "WEP"}, {5, "FIVE"}}, "A sample", {{1, "ONE"}}, &bytes));
    ModuleNames names;
    std::string reason;
    ASSERT_TRUE(ParseModuleNames(bytes.data(), bytes.size(), &names, &reason)) << reason;
    EXPECT_EQ(names.moduleName, "SAMPLE");
    EXPECT_EQ(names.description, "A sample");
    ASSERT_EQ(names.exports.size(), 3u);
    EXPECT_EQ(names.exports[2].name, "ONE");
    EXPECT_FALSE(WriteNameTables("", {}, "d", {}, &bytes));
    // A length is stored in one byte, so 255 characters is the limit and 256 must be refused.
    EXPECT_FALSE(WriteNameTables("M", {{1, std::string(256, 'x')}}, "d", {}, &bytes));
}

TEST(ModuleNames, TruncatedOrEmptyTablesAreRefused) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteNameTables("SAMPLE", {{4, "WEP"}}, "A sample", {{1, "ONE"}}, &bytes));
    // The last byte is the second table's end marker, so even a cut of one byte must fail.
    for (size_t length = 0; length < bytes.size(); ++length) {
        ModuleNames names;
        std::string reason;
        EXPECT_FALSE(ParseModuleNames(bytes.data(), length, &names, &reason)) << length;
        EXPECT_NE(reason.find("name table"), std::string::npos) << reason;
    }
    const uint8_t emptyResident[] = {0, 1, 'D', 0, 0, 0};
    ModuleNames names;
    std::string reason;
    EXPECT_FALSE(ParseModuleNames(emptyResident, sizeof emptyResident, &names, &reason));
    EXPECT_EQ(reason, "resident name table is empty");
}

} // namespace
