// Reading and writing image files: lossless round trips per format and colour model,
// JPEG keeping its model, conversions with notes, and every failure with its kind.
#include "lumograph/image/byte_source.h"
#include "lumograph/image/image_file.h"
#include "tests/lumograph/temp_folder.h"
#include "tests/lumograph/test_images.h"
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <png.h>

namespace {
// A file that cannot be opened gives an empty vector, not an error, so a missing file shows up in
// the caller's comparison.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator hands over raw bytes. An istream_iterator would skip whitespace and lose
    // bytes such as 0x0A or 0x20 from the picture. The empty braces stand for the end-of-stream
    // iterator.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the path held. The stream's destructor flushes and closes the file before the
// function returns, so a Load that follows sees the whole content. An empty vector still creates a
// file, of length zero, which the "empty" case below relies on.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Goes through the binary writer so that the newlines in a Netpbm header reach the file as single
// bytes on any platform.
void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A caller that leaves notes out passes null on in the context. Tests that check for a note hand
// in a vector that starts out empty, so its size afterwards is the number of notes from this one
// load.
Outcome<Image> Load(const std::string& path, std::vector<std::string>* notes = nullptr) {
    DecodeContext context;
    context.notes = notes;
    return LoadImageFile(path, context);
}

// The name serves as the file name too. SaveImageFile gets no other word on the format, so the
// extension is what chooses the encoder.
struct LosslessCase {
    const char* name;
    int16_t colorModel;
};

class LosslessRoundTrip : public ::testing::TestWithParam<LosslessCase> {};

// The odd size 13 x 7 helps to expose row padding mistakes: a gray row is 13 bytes and an RGB row
// 39, neither a multiple of 4.
TEST_P(LosslessRoundTrip, GivesTheSameBytesAndModelBack) {
    TempFolder folder;
    Image original = MakePatternImage(13, 7, GetParam().colorModel);
    std::string path = folder.Path(GetParam().name);
    ASSERT_TRUE(SaveImageFile(original, path, SaveOptions{}).ok());
    Outcome<Image> back = Load(path);
    ASSERT_TRUE(back.ok()) << back.failure().message;
    EXPECT_TRUE(SameImage(original, back.value()));
    // The one entry is the saved picture itself; a leftover working file would make it two.
    EXPECT_EQ(folder.EntryCount(), 1u) << "a temporary file was left behind";
}

// The .pnm extension is listed with both CMYK and RGB: it leaves the colour model open, so the
// writer has to take that from the image and the reader from the file.
INSTANTIATE_TEST_SUITE_P(
    Formats, LosslessRoundTrip,
    ::testing::Values(LosslessCase{"gray.png", COLOR_GRAY}, LosslessCase{"grayalpha.png", COLOR_GRAY_ALPHA},
                      LosslessCase{"rgb.png", COLOR_RGB}, LosslessCase{"rgba.png", COLOR_RGBA},
                      LosslessCase{"gray.pgm", COLOR_GRAY}, LosslessCase{"rgb.ppm", COLOR_RGB},
                      LosslessCase{"gray.pam", COLOR_GRAY}, LosslessCase{"grayalpha.pam", COLOR_GRAY_ALPHA},
                      LosslessCase{"rgba.pam", COLOR_RGBA}, LosslessCase{"cmyk.pam", COLOR_CMYK},
                      LosslessCase{"cmyk.pnm", COLOR_CMYK}, LosslessCase{"rgb.pnm", COLOR_RGB}),
    [](const auto& info) {
        // GoogleTest does not accept a dot in a parameter name, so "gray.png" becomes "gray_png".
        // The change is made in a copy because the parameter points at a string literal. Names
        // must also stay unique within the suite.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '.')
                c = '_';
        return name;
    });

// A smooth picture, so that JPEG's loss stays small and a model mix-up shows as a big one.
Image MakeSmoothImage(int16_t colorModel) {
    Outcome<Image> image = Image::Allocate(32, 24, colorModel);
    // The ramps stay inside a byte, so the cast does not wrap and leave a hard edge for JPEG to
    // blur: at x = 31 and y = 23 the four channels reach 40 + 124 = 164, 30 + 115 = 145, 200 - 62
    // = 138 and 20 + 23 = 43. Keep that in mind when changing the size or the slopes.
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 32; ++x)
            for (int32_t k = 0; k < image.value().channels(); ++k)
                image.value().Row(y)[x * image.value().channels() + k] =
                    static_cast<uint8_t>(k == 0   ? 40 + 4 * x
                                         : k == 1 ? 30 + 5 * y
                                         : k == 2 ? 200 - 2 * x
                                                  : 20 + y);
    // The picture sits inside a local Outcome, so the return would not move it by itself; the
    // explicit move hands the pixels over.
    return std::move(image.value());
}

// The models share one path, so from the second turn on the save also has to replace an existing
// file. An inverted channel 0 would turn 40 at x = 0 into 215, a difference of 175 against the
// limit of 12.
TEST(JpegFiles, KeepGrayRgbAndCmykWithTheirChannelValues) {
    TempFolder folder;
    for (int16_t model : {COLOR_GRAY, COLOR_RGB, COLOR_CMYK}) {
        Image original = MakeSmoothImage(model);
        std::string path = folder.Path("picture.jpg");
        SaveOptions options;
        // High quality keeps the coding loss small, which is what lets the limit on the difference
        // be as tight as it is.
        options.jpegQuality = 98;
        ASSERT_TRUE(SaveImageFile(original, path, options).ok());
        Outcome<Image> back = Load(path);
        ASSERT_TRUE(back.ok()) << back.failure().message;
        EXPECT_EQ(back.value().colorModel(), model);
        EXPECT_EQ(back.value().channels(), original.channels());
        // CMYK read back inverted would be off by far more than this.
        EXPECT_LE(LargestDifference(original, back.value()), 12) << ColorModelName(model);
    }
}

TEST(JpegFiles, RefuseModelsWithAlpha) {
    TempFolder folder;
    Status saved = SaveImageFile(MakePatternImage(4, 4, COLOR_RGBA), folder.Path("a.jpg"), SaveOptions{});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.failure().kind, FailureKind::UNSUPPORTED);
    EXPECT_NE(saved.failure().message.find("a.jpg"), std::string::npos);
    // Zero entries means the refusal left neither the target file nor a temporary one.
    EXPECT_EQ(folder.EntryCount(), 0u);
}

// A 16-bit RGB PNG, 3 x 2, written with libpng directly.
void WriteSixteenBitPng(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    // libpng needs this order: both structs, the output file, the header fields, the info chunks,
    // then the rows. Rows written before png_write_info would have no header in front of them.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, 3, 2, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < 2; ++y) {
        // Three pixels of three channels with two bytes a sample: 18 bytes, filled below as 9
        // samples.
        uint8_t row[3 * 3 * 2];
        for (int i = 0; i < 9; ++i) {
            // The largest value is 30000 + 8000 + 128 = 38128, which fits 16 bits. The added 0x80
            // varies the low bytes so that rounding can be told from cutting: 6128 is 0x17F0,
            // which scales to 23.84, while its high byte alone is 23.
            uint16_t value = static_cast<uint16_t>(y * 30000 + i * 1000 + 0x80);
            // PNG stores 16-bit samples with the high byte first, so 6128 goes out as 0x17, 0xF0.
            row[2 * i] = static_cast<uint8_t>(value >> 8);
            row[2 * i + 1] = static_cast<uint8_t>(value);
        }
        png_write_row(png, row);
    }
    // Writes the closing chunk, so the file must still be open here. Destroying the structs does
    // not close it, because png_init_io leaves the FILE with the caller.
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

TEST(PngFiles, SixteenBitSamplesBecomeEightWithANote) {
    TempFolder folder;
    std::string path = folder.Path("deep.png");
    WriteSixteenBitPng(path);
    std::vector<std::string> notes;
    Outcome<Image> image = Load(path, &notes);
    ASSERT_TRUE(image.ok()) << image.failure().message;
    EXPECT_EQ(image.value().colorModel(), COLOR_RGB);
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 9; ++i) {
            // Must stay the same formula as in WriteSixteenBitPng, since the expected sample is
            // worked out from it.
            int value = y * 30000 + i * 1000 + 0x80;
            // Rounding to the nearest step is off by at most 0.5, and the extra 0.01 absorbs
            // floating-point error. Keeping just the high byte would miss by 0.84 for the sample
            // 6128 and fail.
            EXPECT_NEAR(image.value().Row(y)[i], value * 255.0 / 65535.0, 0.51)
                << "sample " << i << " row " << y;
        }
    // One note for the picture, although 18 samples were reduced.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("deep.png"), std::string::npos);
    EXPECT_NE(notes[0].find("8 bits"), std::string::npos);
}

TEST(NetpbmFiles, ReadAsciiWithCommentsAndScaleSmallMaxvals) {
    TempFolder folder;
    // The comments stand where a header parser has to expect them: after the magic number and
    // between the size and the maxval.
    WriteText(folder.Path("a.pgm"), "P2\n# a comment\n3 2\n# another\n15\n0 15 5\n10 1 2\n");
    Outcome<Image> image = Load(folder.Path("a.pgm"));
    ASSERT_TRUE(image.ok()) << image.failure().message;
    ASSERT_EQ(image.value().width(), 3);
    // With maxval 15 a sample is scaled by 255 / 15 = 17, so 5 becomes 85 and 10 becomes 170.
    // Index 3 is the first sample of the second row.
    const uint8_t expected[] = {0, 255, 85, 170, 17, 34};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(image.value().pixels()[i], expected[i]) << i;
}

TEST(NetpbmFiles, ReadTwoByteSamplesWithANote) {
    TempFolder folder;
    std::string text = "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 65535\nTUPLTYPE GRAYSCALE\nENDHDR\n";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // Two big-endian samples straight after the header: 0xFFFF, which is the maxval, and 0x8000.
    // The second scales to 32768 * 255 / 65535 = 127.502 and must round to 128.
    for (uint8_t b : {0xFF, 0xFF, 0x80, 0x00})
        bytes.push_back(b);
    WriteBytes(folder.Path("deep.pam"), bytes);
    std::vector<std::string> notes;
    Outcome<Image> image = Load(folder.Path("deep.pam"), &notes);
    ASSERT_TRUE(image.ok()) << image.failure().message;
    EXPECT_EQ(image.value().pixels()[0], 255);
    EXPECT_EQ(image.value().pixels()[1], 128);
    EXPECT_EQ(notes.size(), 1u);
}

// Runs the real encoder, so the damaged cases below start from a well-formed file and differ from
// it by the damage alone. EXPECT is used because ASSERT returns without a value and does not
// compile in a function that returns one.
std::vector<uint8_t> PngBytes(const Image& image) {
    TempFolder folder;
    EXPECT_TRUE(SaveImageFile(image, folder.Path("x.png"), SaveOptions{}).ok());
    return ReadBytes(folder.Path("x.png"));
}

std::vector<uint8_t> JpegBytes(const Image& image) {
    TempFolder folder;
    EXPECT_TRUE(SaveImageFile(image, folder.Path("x.jpg"), SaveOptions{}).ok());
    return ReadBytes(folder.Path("x.jpg"));
}

// The bytes come from a function, so they are made while the test runs and not when the case list
// is built. The name is used as a file name without an extension, which means the format has to be
// recognised from the content.
struct BadFileCase {
    const char* name;
    std::vector<uint8_t> (*bytes)();
    FailureKind kind;
};

std::vector<uint8_t> TruncatedPng() {
    std::vector<uint8_t> bytes = PngBytes(MakePatternImage(40, 30, COLOR_RGB));
    // The first half still holds the 8-byte signature, so the file is recognised as PNG, but its
    // closing chunk is gone.
    bytes.resize(bytes.size() / 2);
    return bytes;
}
std::vector<uint8_t> CorruptPng() {
    std::vector<uint8_t> bytes = PngBytes(MakePatternImage(40, 30, COLOR_RGB));
    // The signature takes bytes 0 to 7, the chunk length and type 8 to 15 and the width 16 to 19,
    // so byte 20 is the top byte of the height.
    bytes[20] ^= 0x55; // inside IHDR: its checksum no longer fits
    return bytes;
}
std::vector<uint8_t> TruncatedJpeg() {
    std::vector<uint8_t> bytes = JpegBytes(MakePatternImage(40, 30, COLOR_RGB));
    // Multiplying first matters in integer arithmetic: 2 / 3 on its own would be 0 and empty the
    // file.
    bytes.resize(bytes.size() * 2 / 3);
    return bytes;
}
std::vector<uint8_t> CorruptJpeg() {
    std::vector<uint8_t> bytes = JpegBytes(MakePatternImage(40, 30, COLOR_RGB));
    // Bytes 0 to 2 stay FF D8 FF, enough to recognise a JPEG, while the marker code at 3 and the
    // segment data after it are overwritten. The second bound keeps the loop inside a short file.
    for (size_t i = 3; i < 40 && i < bytes.size(); ++i) // after the start marker
        bytes[i] = 0x11;
    return bytes;
}
std::vector<uint8_t> TruncatedPpm() {
    std::string text = "P6\n4 4\n255\n";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // The header promises 4 * 4 * 3 = 48 bytes and 20 follow.
    bytes.resize(bytes.size() + 20, 7);
    return bytes;
}
std::vector<uint8_t> Text() {
    std::string text = "hello, not an image";
    return {text.begin(), text.end()};
}
// Expected as TRUNCATED and not UNSUPPORTED: with no bytes there is nothing that would speak for
// another format, unlike the text case.
std::vector<uint8_t> Empty() {
    return {};
}
std::vector<uint8_t> Bitmap() {
    // The picture is complete, since 8 pixels at one bit each fill the single byte, so the refusal
    // can come from the format alone and not from missing data.
    std::string text = "P4\n8 1\n\xAA";
    return {text.begin(), text.end()};
}
std::vector<uint8_t> Huge() {
    // None of the 80000 pixel bytes follow, yet the expected kind is UNSUPPORTED, so the size has
    // to be judged before the missing data is noticed.
    std::string text = "P5\n40000 2\n255\n";
    return {text.begin(), text.end()};
}
std::vector<uint8_t> ZeroWidth() {
    // A picture of no width needs no pixel bytes and could not be caught as truncated; the reader
    // has to check the dimension itself.
    std::string text = "P5\n0 2\n255\n";
    return {text.begin(), text.end()};
}

class BadFiles : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadFiles, FailWithTheirKindAndTheFileName) {
    TempFolder folder;
    std::string path = folder.Path(GetParam().name);
    WriteBytes(path, GetParam().bytes());
    Outcome<Image> image = Load(path);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.failure().kind, GetParam().kind) << image.failure().message;
    // rfind with start position 0 can match at the very beginning or not at all, so this demands
    // that the message starts with the path.
    EXPECT_EQ(image.failure().message.rfind(path + ": ", 0), 0u) << image.failure().message;
    // The message has to stay on one line, whatever text a decoder supplied.
    EXPECT_EQ(image.failure().message.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadFiles,
                         ::testing::Values(BadFileCase{"truncated_png", TruncatedPng, FailureKind::TRUNCATED},
                                           BadFileCase{"corrupt_png", CorruptPng, FailureKind::CORRUPT},
                                           BadFileCase{"truncated_jpeg", TruncatedJpeg,
                                                       FailureKind::TRUNCATED},
                                           BadFileCase{"corrupt_jpeg", CorruptJpeg, FailureKind::CORRUPT},
                                           BadFileCase{"truncated_ppm", TruncatedPpm, FailureKind::TRUNCATED},
                                           BadFileCase{"text", Text, FailureKind::UNSUPPORTED},
                                           BadFileCase{"empty", Empty, FailureKind::TRUNCATED},
                                           BadFileCase{"bitmap", Bitmap, FailureKind::UNSUPPORTED},
                                           BadFileCase{"huge", Huge, FailureKind::UNSUPPORTED},
                                           BadFileCase{"zero_width", ZeroWidth, FailureKind::CORRUPT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageFiles, AMissingFileIsNoInput) {
    Outcome<Image> image = Load("/nonexistent/folder/none.png");
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.failure().kind, FailureKind::NO_INPUT);
}

TEST(ImageFiles, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    TempFolder folder;
    std::string path = folder.Path("keep.ppm");
    WriteText(path, "old contents");
    // PPM cannot hold gray + alpha: the encoder refuses and nothing may change.
    Status saved = SaveImageFile(MakePatternImage(4, 4, COLOR_GRAY_ALPHA), path, SaveOptions{});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.failure().kind, FailureKind::UNSUPPORTED);
    // Read after the refused save: the old bytes must still be there, and the single entry below
    // shows that no temporary file lies beside them.
    std::vector<uint8_t> after = ReadBytes(path);
    EXPECT_EQ(std::string(after.begin(), after.end()), "old contents");
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(ImageFiles, ACancelledWriteLeavesNothing) {
    TempFolder folder;
    SaveOptions options;
    // Says yes from the first time it is asked, so the save must give up before a file appears
    // under the target name.
    options.abandon = [] { return true; };
    Status saved = SaveImageFile(MakePatternImage(4, 4, COLOR_RGB), folder.Path("x.png"), options);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.failure().kind, FailureKind::INTERRUPTED);
    EXPECT_EQ(folder.EntryCount(), 0u);
}

// The cancel is asked every row while encoding: a long encode stops within a row of it.
int abandonCalls = 0;
// Answers false three times and true from the fourth call on; the counter keeps running, so the
// test can see how often the encoder asked after that.
bool AbandonAfterThreeRows() {
    return ++abandonCalls > 3;
}

// The level is passed on for every case, but it is there to tell png_fast from png_best; the other
// cases just repeat the 2.
struct StopCase {
    const char* name;
    const char* file;
    int pngLevel;
};

class EncodingStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(EncodingStops, WithinARowOfTheCancelAndLeavesNothing) {
    TempFolder folder;
    SaveOptions options;
    options.pngLevel = GetParam().pngLevel;
    options.abandon = AbandonAfterThreeRows;
    // The counter outlives a test. Without the reset a later case would start above three, cancel
    // at its first row and run past the limit checked below.
    abandonCalls = 0;
    // With 500 rows an encoder that ignored the answer would either finish and succeed or ask far
    // more than five times.
    Status saved = SaveImageFile(MakePatternImage(40, 500, COLOR_RGB), folder.Path(GetParam().file), options);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.failure().kind, FailureKind::INTERRUPTED);
    // The fourth call is the first to say yes, so a limit of 5 leaves room for a single further
    // question.
    EXPECT_LE(abandonCalls, 5) << "rows encoded after the cancel";
    EXPECT_EQ(folder.EntryCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, EncodingStops,
                         ::testing::Values(StopCase{"png_fast", "x.png", 2}, StopCase{"png_best", "x.png", 9},
                                           StopCase{"jpeg", "x.jpg", 2}, StopCase{"ppm", "x.ppm", 2},
                                           StopCase{"pam", "x.pam", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageFiles, AnUnwritableFolderIsCannotWrite) {
    Status saved =
        SaveImageFile(MakePatternImage(4, 4, COLOR_RGB), "/nonexistent/folder/x.png", SaveOptions{});
    ASSERT_FALSE(saved.ok());
    // The same missing folder counts as NO_INPUT when reading and as CANNOT_WRITE when saving.
    EXPECT_EQ(saved.failure().kind, FailureKind::CANNOT_WRITE);
}

TEST(ImageFiles, DecodeFromMemoryTellsTheFormat) {
    std::vector<uint8_t> bytes = PngBytes(MakePatternImage(5, 3, COLOR_GRAY));
    MemoryByteSource source(bytes.data(), bytes.size());
    // Starts as UNKNOWN so that the PNG seen below must have been set by the decoder, which has no
    // file name to go by here.
    ImageFormat format = ImageFormat::UNKNOWN;
    Outcome<Image> image = DecodeImage(source, DecodeContext{}, &format);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(format, ImageFormat::PNG);
    EXPECT_TRUE(SameImage(MakePatternImage(5, 3, COLOR_GRAY), image.value()));
}
} // namespace
