// The parameter block, the about record and the settings block as bytes: each field is
// written through the record and found at the byte offsets of the host's tables.
#include "host/protocol/filter_param_block.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {
// The offsets of the bytes that differ between two images of the same record.
template <typename Record> std::vector<size_t> DifferingBytes(const Record& a, const Record& b) {
    // Viewing the records as bytes makes the comparison independent of field types. The offsets
    // come out in ascending order, so the list can be compared directly with one from Range.
    const auto* x = reinterpret_cast<const uint8_t*>(&a);
    const auto* y = reinterpret_cast<const uint8_t*>(&b);
    std::vector<size_t> offsets;
    for (size_t i = 0; i < sizeof(Record); ++i)
        if (x[i] != y[i])
            offsets.push_back(i);
    return offsets;
}

// Builds the list that DifferingBytes should return for one contiguous field: Range(12, 4) is 12,
// 13, 14, 15. A count of 0 gives an empty list.
std::vector<size_t> Range(size_t first, size_t count) {
    std::vector<size_t> offsets;
    for (size_t i = 0; i < count; ++i)
        offsets.push_back(first + i);
    return offsets;
}
} // namespace

TEST(FilterParamBlock, FieldsLieAtTheHostsOffsets) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*write)(FilterParamBlock&);
        size_t offset;
        size_t width;
    };
    // The writers fill a field with one bits, since a value such as 1 would change a single byte
    // and hide the field's true width. A new field needs a row here with its offset and width in
    // bytes.
    const Case cases[] = {
        {"cancelCheckProc", [](FilterParamBlock& b) { b.cancelCheckProc.set(0xFFFFFFFF); }, 4, 4},
        {"progressReportProc", [](FilterParamBlock& b) { b.progressReportProc.set(0xFFFFFFFF); }, 8, 4},
        {"settingsHandle", [](FilterParamBlock& b) { b.settingsHandle.set(0xFFFFFFFF); }, 12, 4},
        {"channelCount", [](FilterParamBlock& b) { b.channelCount.set(-1); }, 20, 2},
        {"selectionBounds", [](FilterParamBlock& b) { std::memset(&b.selectionBounds, 0xFF, 8); }, 22, 8},
        {"memoryRequest", [](FilterParamBlock& b) { b.memoryRequest.set(-1); }, 46, 4},
        {"sourceArea", [](FilterParamBlock& b) { std::memset(&b.sourceArea, 0xFF, 8); }, 50, 8},
        {"sourceFirstChannel", [](FilterParamBlock& b) { b.sourceFirstChannel.set(-1); }, 58, 2},
        {"sourceLastChannel", [](FilterParamBlock& b) { b.sourceLastChannel.set(-1); }, 60, 2},
        {"targetArea", [](FilterParamBlock& b) { std::memset(&b.targetArea, 0xFF, 8); }, 62, 8},
        {"targetFirstChannel", [](FilterParamBlock& b) { b.targetFirstChannel.set(-1); }, 70, 2},
        {"targetLastChannel", [](FilterParamBlock& b) { b.targetLastChannel.set(-1); }, 72, 2},
        {"sourcePixels", [](FilterParamBlock& b) { b.sourcePixels.set(0xFFFFFFFF); }, 74, 4},
        {"sourceRowStride", [](FilterParamBlock& b) { b.sourceRowStride.set(-1); }, 78, 4},
        {"targetPixels", [](FilterParamBlock& b) { b.targetPixels.set(0xFFFFFFFF); }, 82, 4},
        {"targetRowStride", [](FilterParamBlock& b) { b.targetRowStride.set(-1); }, 86, 4},
        {"maskSuppressed", [](FilterParamBlock& b) { b.maskSuppressed = 0xFF; }, 90, 1},
        {"maskAvailable", [](FilterParamBlock& b) { b.maskAvailable = 0xFF; }, 91, 1},
        {"maskFollowUp", [](FilterParamBlock& b) { b.maskFollowUp = 0xFF; }, 92, 1},
        {"maskArea", [](FilterParamBlock& b) { std::memset(&b.maskArea, 0xFF, 8); }, 93, 8},
        {"maskPixels", [](FilterParamBlock& b) { b.maskPixels.set(0xFFFFFFFF); }, 101, 4},
        {"maskRowStride", [](FilterParamBlock& b) { b.maskRowStride.set(-1); }, 105, 4},
        {"hostDispatch", [](FilterParamBlock& b) { b.hostDispatch.set(0xFFFFFFFF); }, 121, 4},
        {"colorModel", [](FilterParamBlock& b) { b.colorModel.set(-1); }, 125, 2},
        {"hostWindowInfo", [](FilterParamBlock& b) { b.hostWindowInfo.set(0xFFFFFFFF); }, 183, 4},
    };
    for (const Case& c : cases) {
        // Both images start as zeros, so the bytes that differ afterwards are exactly those the
        // writer touched.
        FilterParamBlock before{};
        FilterParamBlock after{};
        c.write(after);
        // Checks start and width together: maskArea must change 93 to 100 and nothing else, which
        // leaves 101 free for maskPixels.
        EXPECT_EQ(DifferingBytes(before, after), Range(c.offset, c.width)) << c.name;
    }
    // The last field begins at 183 and takes 4 bytes, so 187 means that no padding follows it.
    // Aligned 32-bit members would break this, as several of these fields start at odd offsets.
    EXPECT_EQ(sizeof(FilterParamBlock), 187u);
}

TEST(FilterParamBlock, MaskRectangleIsReadAtItsOddOffset) {
    uint8_t bytes[sizeof(FilterParamBlock)] = {};
    // top 0x0102, left 0x0304, bottom 0x0506, right 0x0708 from offset 93, then the
    // mask pointer at 101 and its stride at 105.
    const uint8_t laid[] = {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07,
                            0x44, 0x33, 0x22, 0x11, 0x10, 0x00, 0x00, 0x00};
    // The reverse of the offset table: the bytes are fixed and the fields are read. The 16 bytes
    // fill 93 to 108, that is 8 for the rectangle, 4 for the pointer and 4 for the stride.
    std::memcpy(bytes + 93, laid, sizeof(laid));
    FilterParamBlock block;
    // Copied into a real record instead of casting the array, which keeps the access within the
    // language's aliasing rules.
    std::memcpy(&block, bytes, sizeof(block));
    EXPECT_EQ(block.maskArea.top.get(), 0x0102);
    EXPECT_EQ(block.maskArea.left.get(), 0x0304);
    EXPECT_EQ(block.maskArea.bottom.get(), 0x0506);
    EXPECT_EQ(block.maskArea.right.get(), 0x0708);
    EXPECT_EQ(block.maskPixels.get(), 0x11223344u);
    EXPECT_EQ(block.maskRowStride.get(), 16);
}

TEST(FilterParamBlock, MaskIsInUseOnlyWhenAvailableAndNotSuppressed) {
    struct Case {
        uint8_t available, suppressed;
        bool inUse;
    };
    // Both flags count as set for any nonzero value, not just 1: available 0x80 turns the mask on
    // and suppressed 0xFF turns it off. When both are set, suppression wins.
    const Case cases[] = {{0, 0, false}, {1, 0, true},  {0x80, 0, true},
                          {1, 1, false}, {0, 1, false}, {1, 0xFF, false}};
    for (const Case& c : cases) {
        FilterParamBlock block{};
        block.maskAvailable = c.available;
        block.maskSuppressed = c.suppressed;
        // The casts make the message print numbers, as a stream would print uint8_t values as
        // characters.
        EXPECT_EQ(IsMaskInUse(block), c.inUse) << int(c.available) << "/" << int(c.suppressed);
    }
}

TEST(HostRect, SizesAreSixteenBitDifferencesWidenedWithSign) {
    struct Case {
        int16_t top, left, bottom, right;
        int32_t width, height;
    };
    // Columns follow the rectangle's own order, then width before height: bottom 50 and right 100
    // give width 100 and height 50. The second row has its edges reversed, and 0 - 20 = -20 and 5
    // - 10 = -5 must come back negative instead of being clamped to 0.
    const Case cases[] = {
        {0, 0, 50, 100, 100, 50},
        {10, 20, 5, 0, -20, -5},
        // 32767 - (-32768) wraps to -1 in 16 bits.
        {-32768, -32768, 32767, 32767, -1, -1},
        {-100, -200, 100, 200, 400, 200},
    };
    for (const Case& c : cases) {
        HostRect rect{};
        rect.top.set(c.top);
        rect.left.set(c.left);
        rect.bottom.set(c.bottom);
        rect.right.set(c.right);
        EXPECT_EQ(HostRectWidth(rect), c.width);
        EXPECT_EQ(HostRectHeight(rect), c.height);
    }
    // Pins the field order, which the sizes alone would not: swapping top with left and bottom
    // with right in the record would leave the cases above unchanged.
    HostRect rect{};
    rect.top.set(0x0102);
    rect.right.set(0x0708);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&rect);
    EXPECT_EQ(bytes[0], 0x02); // top first
    EXPECT_EQ(bytes[7], 0x07); // right last
}

TEST(AboutRecord, CarriesTheSettingsCellWhereTheParameterBlockDoes) {
    AboutRecord before{};
    AboutRecord after{};
    after.settingsHandle.set(0xFFFFFFFF);
    // The same range as settingsHandle has in the parameter block, so offset 12 finds the cell in
    // either record.
    EXPECT_EQ(DifferingBytes(before, after), Range(12, 4));
    // A fresh image, so that the settings bytes written above do not show up in the difference.
    // The window info pointer opens this record, whereas the parameter block has it at 183.
    AboutRecord info{};
    info.hostWindowInfo.set(0xFFFFFFFF);
    EXPECT_EQ(DifferingBytes(before, info), Range(0, 4));
    HostWindowInfo window{};
    window.parentWindow.set(0x1234);
    // 0x34 is the low byte of 0x1234, so the window handle starts at byte 0 and is stored low byte
    // first.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&window)[0], 0x34);
}

TEST(SettingsBlock, InnerPointerThenAmountModeAndTable) {
    SettingsBlock block{};
    block.settings.set(0x00080004);
    block.record.amount.set(-100);
    block.record.mode.set(2);
    block.record.profileTable.set(0x11223344);
    // -100 is 0xFF9C in 16 bits, hence 9C FF. The pointer takes 4 bytes, amount and mode 2 each
    // and the table address 4, which makes 12 with no gaps.
    const uint8_t expected[12] = {0x04, 0x00, 0x08, 0x00, 0x9C, 0xFF, 0x02, 0x00, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(std::memcmp(&block, expected, sizeof(expected)), 0);
}
