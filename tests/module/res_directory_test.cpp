// The .RES directory: entries by ordinal or string, string tables, and corrupt images.
#include "platform/module.h"
#include "platform/module/res_directory.h"
#include "resources/tools/res_writer.h"
#include <gtest/gtest.h>

namespace {

// Parses .RES images, some spelled out byte by byte and some built by ResWriter, and checks the
// entries, lookups and error texts that come out. Valid images go through this helper, while
// corrupt ones call ParseResImage directly because the refusal and its reason are what is checked.
// An entry gives an offset into the image the directory holds, so data bytes are read as
// directory.image[entry.offset]. String tables are ordinary entries of type 6, which FindResString
// searches by identifier.
ResDirectory Parse(const std::vector<uint8_t>& image) {
    ResDirectory directory;
    std::string reason;
    // EXPECT, not ASSERT: gtest's ASSERT macros return without a value, which a function returning
    // a directory can't do.
    EXPECT_TRUE(ParseResImage(image, &directory, &reason)) << reason;
    return directory;
}

TEST(ResDirectory, ReadsHandAssembledEntries) {
    // An entry is type, name, flags word, size dword, then data, all little-endian. 0xFF
    // introduces an ordinal word; otherwise the text runs to a zero byte. The first data starts at
    // 5 + 3 + 2 + 4 = 14, the second entry at 16 and its data at 30.
    const std::vector<uint8_t> image = {
        'P',  'I',  'M',  'I', 0,   0xFF, 0x01, 0x00, 0x30, 0x00, 0x02, 0x00, 0x00, 0x00, 0xAA,
        0xBB,                                                                                   // PIMI 1
        0xFF, 0x05, 0x00, 'M', 'A', 'I',  'N',  0,    0x30, 0x10, 0x01, 0x00, 0x00, 0x00, 0xCC, // 5 "MAIN"
    };
    ResDirectory directory = Parse(image);
    ASSERT_EQ(directory.entries.size(), 2u);
    const ResEntry& first = directory.entries[0];
    EXPECT_FALSE(first.type.isOrdinal);
    EXPECT_EQ(first.type.text, "PIMI");
    EXPECT_TRUE(first.name.isOrdinal);
    EXPECT_EQ(first.name.ordinal, 1);
    EXPECT_EQ(first.flags, 0x30);
    EXPECT_EQ(first.size, 2u);
    EXPECT_EQ(directory.image[first.offset], 0xAA);
    const ResEntry& second = directory.entries[1];
    EXPECT_TRUE(second.type.isOrdinal);
    EXPECT_EQ(second.type.ordinal, 5);
    EXPECT_EQ(second.name.text, "MAIN");
    EXPECT_EQ(second.flags, 0x1030);
    EXPECT_EQ(directory.image[second.offset], 0xCC);

    struct Lookup {
        LPCSTR type;
        LPCSTR name;
        int index;
    };
    // Text matches without regard to case, "#5" means ordinal 5, and a mere prefix such as "PIM"
    // finds nothing. A "#" without a number and a null type give -1 as well.
    const Lookup lookups[] = {
        {"PIMI", MAKEINTRESOURCE(1), 0},
        {"pimi", "#1", 0},
        {RT_DIALOG, "main", 1},
        {"#5", "MAIN", 1},
        {"PIMI", MAKEINTRESOURCE(2), -1},
        {RT_DIALOG, MAKEINTRESOURCE(1), -1},
        {"PIM", MAKEINTRESOURCE(1), -1},
        {"#x", "MAIN", -1},
        {nullptr, "MAIN", -1},
    };
    // An ordinal name is a small number in a pointer, so the message must not stream it as text.
    for (const Lookup& lookup : lookups)
        EXPECT_EQ(FindResEntry(directory, lookup.type, lookup.name), lookup.index)
            << (IS_INTRESOURCE(lookup.name) ? "ordinal" : lookup.name);
}

TEST(ResDirectory, ADamagedNameKeepsTheReasonOnOneLine) {
    // Type "A\nB", name "\x01", flags, then a size far past the end.
    const std::vector<uint8_t> image = {'A', '\n', 'B', 0, 1, 0, 0x30, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xAA};
    ResDirectory directory;
    std::string reason;
    ASSERT_FALSE(ParseResImage(image, &directory, &reason));
    // The newline in the type must come out as the four characters \x0A, or the reason would break
    // across lines.
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    EXPECT_NE(reason.find("\"A\\x0AB\""), std::string::npos) << reason;
    EXPECT_NE(reason.find("\"\\x01\""), std::string::npos) << reason;
}

TEST(ResDirectory, AnEmptyImageHasNoEntries) {
    EXPECT_TRUE(Parse({}).entries.empty());
}

TEST(ResDirectory, EveryTruncationIsReportedWithItsReason) {
    ResWriter writer;
    writer.AppendResource(ResId::Named("_ZQFM"), ResId::Ordinal(1), 0x30, std::vector<uint8_t>(64, 7));
    ASSERT_TRUE(writer.AppendStringTable({{3, "three"}}, 0x1030));
    const std::vector<uint8_t>& image = writer.bytes();
    // "_ZQFM" with its zero is 6 bytes, then ordinal 3, flags 2, size 4 and data 64: 79 in all.
    const size_t firstEnd = 6 + 3 + 2 + 4 + 64;
    // Starts at 1 because an empty image is valid, and stops one byte short of the whole.
    for (size_t length = 1; length < image.size(); ++length) {
        if (length == firstEnd)
            continue; // a whole first resource and nothing more is a valid image
        ResDirectory directory;
        std::string reason;
        EXPECT_FALSE(ParseResImage({image.begin(), image.begin() + length}, &directory, &reason)) << length;
        EXPECT_FALSE(reason.empty());
    }
}

TEST(ResDirectory, ASizeBeyondTheImageNamesTheResource) {
    const std::vector<uint8_t> image = {'F',  'L',  'T',  'D',  0,    0xFF, 0x01, 0x00,
                                        0x30, 0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x00};
    ResDirectory directory;
    std::string reason;
    ASSERT_FALSE(ParseResImage(image, &directory, &reason));
    EXPECT_NE(reason.find("\"FLTD\""), std::string::npos) << reason;
    // The size bytes F0 FF FF FF must be reported unsigned; read as signed they would be -16.
    EXPECT_NE(reason.find("4294967280"), std::string::npos) << reason;
}

TEST(ResDirectory, AStringRunningPastItsBlockIsCorrupt) {
    // Block 1, one string claiming 9 characters of which 2 are there.
    const std::vector<uint8_t> image = {0xFF, 0x06, 0x00, 0xFF, 0x01, 0x00, 0x30, 0x10,
                                        0x03, 0x00, 0x00, 0x00, 0x09, 'a',  'b'};
    ResDirectory directory;
    std::string reason;
    ASSERT_FALSE(ParseResImage(image, &directory, &reason));
    // The entry's size of 3 fits the image, so the bad length is found by looking inside the
    // block, already while parsing.
    EXPECT_NE(reason.find("string table block 1"), std::string::npos) << reason;
}

TEST(ResStrings, BlocksOfSixteenFoundByIdentifier) {
    ResWriter writer;
    // Block is id / 16 + 1 and place is id % 16: 100 gives block 7, place 4, and 65535 gives block
    // 4096, place 15.
    const std::map<WORD, std::string> strings = {{0, "zero"},       {15, "fifteen"}, {16, "sixteen"},
                                                 {100, "Domewarp"}, {16008, "a\rb"}, {65535, "last"}};
    ASSERT_TRUE(writer.AppendStringTable(strings, 0x1030));
    ResDirectory directory = Parse(writer.bytes());

    // Ids 0..15 in block 1, 16..31 in block 2, 96..111 in block 7, 16000..16015 in block 1001.
    std::vector<WORD> blocks;
    for (const ResEntry& entry : directory.entries) {
        EXPECT_EQ(entry.type.ordinal, 6);
        blocks.push_back(entry.name.ordinal);
    }
    EXPECT_EQ(blocks, (std::vector<WORD>{1, 2, 7, 1001, 4096}));

    for (const auto& [id, text] : strings) {
        std::string found;
        EXPECT_TRUE(FindResString(directory, id, &found)) << id;
        EXPECT_EQ(found, text);
    }
    // 200 falls in block 13, which doesn't exist; the others are empty places in blocks that do.
    for (UINT missing : {1u, 14u, 17u, 99u, 101u, 16009u, 200u}) {
        std::string found;
        EXPECT_FALSE(FindResString(directory, missing, &found)) << missing;
    }
}

TEST(ResStrings, StringsLongerThanALengthByteAreRefused) {
    ResWriter writer;
    EXPECT_FALSE(writer.AppendStringTable({{1, std::string(256, 'x')}}, 0));
    // A refused table must leave no partial block behind.
    EXPECT_TRUE(writer.bytes().empty());
    EXPECT_TRUE(writer.AppendStringTable({{1, std::string(255, 'x')}}, 0));
}

TEST(ResStrings, CopyingTruncatesToTheBufferAndTerminates) {
    struct Case {
        int16_t bufferSize;
        int16_t copied;
        const char* text;
    };
    // The size counts the terminator but the result doesn't: 8 leaves room for "Domewar" and
    // returns 7.
    const Case cases[] = {{16, 8, "Domewarp"}, {9, 8, "Domewarp"}, {8, 7, "Domewar"}, {1, 0, ""}};
    for (const Case& c : cases) {
        char buffer[16];
        // Filled with '#' so that the terminator can only come from the call.
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(CopyResString("Domewarp", buffer, c.bufferSize), c.copied);
        EXPECT_STREQ(buffer, c.text);
    }
    char untouched = '#';
    EXPECT_EQ(CopyResString("Domewarp", &untouched, 0), 0);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(CopyResString("Domewarp", nullptr, 10), 0);
}

} // namespace
