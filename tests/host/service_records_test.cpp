// The service records as bytes, compared with images laid out by hand from the host's
// tables.
#include "host/protocol/service_records.h"
#include <cstring>
#include <gtest/gtest.h>

namespace {
// Compares each service record byte by byte with a hand-written image. The tests fill a zeroed
// record through its field setters and pass it to ExpectBytes, which first requires at compile
// time that the record is exactly as long as the image, so padding or an added field stops the
// build. Fields left unset are expected to be zero.
template <typename Record, size_t N> void ExpectBytes(const Record& record, const uint8_t (&expected)[N]) {
    static_assert(sizeof(Record) == N);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (size_t i = 0; i < N; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
}
} // namespace

TEST(ResampleRequest, BoundsAreTopBottomLeftRight) {
    ResampleRequest request{};
    request.coords.set(0x01020304);
    request.source.set(0x05060708);
    request.target.set(0x090A0B0C);
    request.rows.set(0x0D0E);
    request.columns.set(0x0F10);
    request.sourceRowStep.set(0x11121314);
    request.sourceColumnStep.set(0x15161718);
    request.targetRowStep.set(0x191A1B1C);
    request.targetColumnStep.set(0x1D1E1F20);
    request.sourceTop.set(0x2122);
    request.sourceBottom.set(0x2324);
    request.sourceLeft.set(0x2526);
    request.sourceRight.set(0x2728);
    request.resampleParam.set(-1);
    // The four bounds start at byte 32 in the order top, bottom, left, right, and the parameter
    // fills bytes 40 and 41. The values count upward, so two swapped fields cannot go unnoticed.
    const uint8_t expected[42] = {0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0x0C, 0x0B, 0x0A,
                                  0x09, 0x0E, 0x0D, 0x10, 0x0F, 0x14, 0x13, 0x12, 0x11, 0x18, 0x17,
                                  0x16, 0x15, 0x1C, 0x1B, 0x1A, 0x19, 0x20, 0x1F, 0x1E, 0x1D, 0x22,
                                  0x21, 0x24, 0x23, 0x26, 0x25, 0x28, 0x27, 0xFF, 0xFF};
    ExpectBytes(request, expected);
}

TEST(RowResampleRequest, SharesTheFirst32BytesThenHorizontalBoundsOnly) {
    RowResampleRequest request{};
    request.coords.set(0x01020304);
    request.targetColumnStep.set(0x1D1E1F20);
    request.sourceLeft.set(0x2122);
    request.sourceRight.set(0x2324);
    request.resampleParam.set(0x2526);
    // Bytes 4 to 27 belong to fields this test leaves unset and stay zero.
    uint8_t expected[38] = {};
    const uint8_t head[] = {0x04, 0x03, 0x02, 0x01};
    const uint8_t tail[] = {0x20, 0x1F, 0x1E, 0x1D, 0x22, 0x21, 0x24, 0x23, 0x26, 0x25};
    std::memcpy(expected, head, sizeof(head));
    // The last step lies at byte 28, as in the larger request. The left bound follows directly at
    // byte 32, where the larger request has its top bound.
    std::memcpy(expected + 28, tail, sizeof(tail));
    ExpectBytes(request, expected);
}

TEST(DrawPixelsRequest, RectangleThenPositionsMapAndDeviceContext) {
    DrawPixelsRequest request{};
    request.sourceRect.top.set(1);
    request.sourceRect.left.set(2);
    request.sourceRect.bottom.set(3);
    request.sourceRect.right.set(4);
    request.destTop.set(-2);
    request.destLeft.set(6);
    request.pixelMap.set(0xAABBCCDD);
    request.deviceContext.set(0x1234);
    // The destination top of -2 fills bytes 16 to 19 with its sign. The device context sits in
    // bytes 28 and 29, and the record ends with two zero bytes that bring it to 32.
    const uint8_t expected[32] = {1, 0, 0,    0,    2,    0,    0,    0,    3,    0, 0,
                                  0, 4, 0,    0,    0,    0xFE, 0xFF, 0xFF, 0xFF, 6, 0,
                                  0, 0, 0xDD, 0xCC, 0xBB, 0xAA, 0x34, 0x12, 0,    0};
    ExpectBytes(request, expected);
}

TEST(PixelMapDesc, WidthBeforeHeightUnlikeTheRectangle) {
    PixelMapDesc desc{};
    desc.width.set(0x0101);
    desc.height.set(0x0202);
    desc.colorModel.set(-1);
    desc.rowBytes.set(0x0303);
    desc.pixelBytes.set(4);
    desc.planeBytes.set(1);
    desc.pixels.set(0x0A0B0C0D);
    // The first 12 bytes are not set by this test and must stay zero; the 28 bytes laid below fill
    // the rest of the 40.
    uint8_t expected[40] = {};
    // Width is at byte 12 and height at 16. The small values 4 and 1 start at bytes 28 and 32, and
    // the pixel address takes the last four bytes.
    const uint8_t laid[] = {0x01, 0x01, 0, 0, 0x02, 0x02, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x03,
                            0,    0,    4, 0, 0,    0,    1, 0, 0,    0,    0x0D, 0x0C, 0x0B, 0x0A};
    std::memcpy(expected + 12, laid, sizeof(laid));
    ExpectBytes(desc, expected);
}

TEST(ServiceCell, IsFourLittleEndianBytes) {
    ServiceCell cell{};
    // Only the third byte is set, so swapped 16-bit halves would show.
    cell.value.set(0x00010000);
    const uint8_t expected[4] = {0, 0, 1, 0};
    ExpectBytes(cell, expected);
}
