// What photo files carry besides the pixels, through `domewarp apply` as a user runs it:
// the ICC profile, EXIF with its orientation, XMP, comments and the resolution arrive in
// the output byte for byte (checked in the files' own chunks and markers), --strip drops
// them, a format that cannot hold them says so once, and --auto-orient turns each of the
// eight orientations upright before filtering.
#include "apps/domewarp/exit_status.h"
#include "lumograph/image/image_file.h"
#include "tests/apps/command_runner.h"
#include "tests/apps/file_structure.h"
#include "tests/lumograph/test_images.h"
#include <gtest/gtest.h>

namespace {
// Copies by the string's own length, so zeros inside it are kept, provided the caller built the
// string with an explicit length.
std::vector<uint8_t> Text(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// An RGB display profile that libpng accepts: the header, one tag and 880 bytes of tag
// data that do not compress (libpng refuses an iCCP chunk that compresses to very little).
std::vector<uint8_t> TestProfile() {
    // Fields not set below stay zero. The layout is a 128-byte header, a four-byte tag count and
    // one 12-byte tag entry, so the tag's data starts at 128 + 4 + 12 = 144.
    std::vector<uint8_t> p(1024, 0);
    // Numbers in a profile are big-endian: the first four bytes 00 00 04 00 are 0x400, which must
    // equal the vector's size.
    p[2] = 4; // 1024 bytes
    std::string fields[][2] = {
        {"12", "mntr"}, {"16", "RGB "}, {"20", "XYZ "}, {"36", "acsp"}, {"132", "cprt"}};
    // Each text fills a four-byte field without a terminator, which is why "RGB " and "XYZ " carry
    // a trailing space.
    for (auto& [at, text] : fields)
        std::copy(text.begin(), text.end(), p.begin() + std::stoi(at));
    // Profile version 2.1: the major number has a byte to itself, the minor one sits in the upper
    // half of the next.
    p[8] = 2;
    p[9] = 0x10;
    // The D50 illuminant, 0.9642 1.0 0.8249 in s15Fixed16.
    const uint8_t d50[12] = {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
    std::copy(d50, d50 + 12, p.begin() + 68);
    p[131] = 1;   // one tag,
    p[139] = 144; // at 144,
    // 0x0370 is 880, and 144 + 880 = 1024, so the tag ends exactly where the profile does. A
    // change to the size must be made in all three places.
    p[142] = 0x03;
    p[143] = 0x70; // of 880 bytes
    // The fixed seed makes every call return the same bytes, so tests can compare against a fresh
    // TestProfile(). The top byte is used because the low bits of such a generator repeat after a
    // few steps.
    uint32_t seed = 1;
    for (size_t i = 144; i < p.size(); ++i) {
        seed = seed * 1103515245 + 12345;
        p[i] = static_cast<uint8_t>(seed >> 24);
    }
    return p;
}

// Little-endian TIFF with one directory entry: the orientation.
std::vector<uint8_t> TestExif(int orientation) {
    // The header points to a directory at offset 8, which has one entry at 10: tag 0x0112, type 3
    // (a 16-bit number), count 1, value at 18. Four zero bytes at 22 say that no directory
    // follows, for 26 bytes in all.
    return {
        'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<uint8_t>(orientation),
        0,   0,   0,  0, 0, 0, 0};
}
constexpr size_t EXIF_ORIENTATION_AT = 18;

// An array and not a pointer, so sizeof gives its length including the terminating zero, which
// must not reach a file.
const char XMP_PACKET[] = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>";

// Fills every kind of item at once, so one picture tests them all. The keyword "Comment" is stored
// in a PNG, while a JPEG comment holds the text alone.
ImageMetadata TestMetadata(int orientation, Resolution resolution) {
    ImageMetadata m;
    m.iccProfile = TestProfile();
    m.exif = TestExif(orientation);
    m.xmp = Text(XMP_PACKET);
    m.comments = {TextComment{"Comment", "scanned at the library", TextChunkKind::PLAIN}};
    m.resolution = resolution;
    return m;
}

// The options keep only the address of the metadata, so it must live until the save returns; a
// temporary in the caller's argument list does. A failed ASSERT leaves this helper but not the
// calling test.
void SaveWith(const Image& image, const std::string& path, const ImageMetadata& metadata) {
    SaveOptions options;
    options.metadata = &metadata;
    ASSERT_TRUE(SaveImageFile(image, path, options).ok());
}

// The items as a PNG's chunks hold them.
struct PngItems {
    std::vector<uint8_t> profile, exif, xmp, phys;
    std::vector<std::string> texts;
};

// Looks at the chunks themselves and not at what LoadImageFile makes of them, so a mistake shared
// by reading and writing cannot hide. Absent items stay empty; if a chunk occurs twice the last
// one counts, except for texts, which are all kept.
PngItems ReadPngItems(const std::string& path) {
    std::vector<FilePart> chunks = PngChunks(Bytes(path));
    PngItems items;
    for (const std::vector<uint8_t>& iccp : PartsOf(chunks, "iCCP")) {
        // An iCCP chunk is a name, a zero, one byte for the compression method and then the
        // compressed profile, hence two past the zero.
        auto zero = std::find(iccp.begin(), iccp.end(), 0);
        items.profile = Inflate(std::vector<uint8_t>(zero + 2, iccp.end()), 1 << 20);
    }
    for (const std::vector<uint8_t>& exif : PartsOf(chunks, "eXIf"))
        items.exif = exif;
    // The 17-character keyword is followed by five zeros: its terminator, the compression flag and
    // method, and an empty language and translated keyword. The explicit length of 22 keeps them
    // in the string, and only uncompressed XMP matches.
    std::string xmpKey("XML:com.adobe.xmp\0\0\0\0\0", 22);
    for (const std::vector<uint8_t>& itxt : PartsOf(chunks, "iTXt", xmpKey))
        items.xmp.assign(itxt.begin() + 22, itxt.end());
    for (const std::vector<uint8_t>& phys : PartsOf(chunks, "pHYs"))
        items.phys = phys;
    for (const std::vector<uint8_t>& text : PartsOf(chunks, "tEXt"))
        items.texts.emplace_back(text.begin(), text.end());
    return items;
}

// gtest builds a new fixture for each test, so file names such as in.png can be reused without one
// test seeing another's files.
class Metadata : public ::testing::Test {
  protected:
    TempFolder folder;
    Image picture = MakePatternImage(48, 32, COLOR_RGB);
};

TEST_F(Metadata, SurvivesAPngRoundTripByteForByte) {
    SaveWith(picture, folder.Path("in.png"),
             TestMetadata(6, Resolution{11811, 5906, ResolutionUnit::PER_METRE}));
    PngItems in = ReadPngItems(folder.Path("in.png"));
    // Checked before the run, so a profile lost while saving the input is not blamed on apply.
    ASSERT_EQ(in.profile, TestProfile());
    CommandResult run = RunCommand(folder, {"apply", "in.png", "-o", "out.png", "--amount", "60"});
    ASSERT_EQ(run.status, EXIT_OK) << run.err;
    EXPECT_EQ(run.err, "");
    PngItems out = ReadPngItems(folder.Path("out.png"));
    EXPECT_EQ(out.profile, TestProfile());
    EXPECT_EQ(out.exif, TestExif(6));
    EXPECT_EQ(out.xmp, Text(XMP_PACKET));
    EXPECT_EQ(out.phys, in.phys);
    // Two big-endian numbers and unit 1, the metre: 0x2E23 is 11811 and 0x1712 is 5906. The two
    // differ so that swapped axes would show.
    EXPECT_EQ(out.phys, (std::vector<uint8_t>{0, 0, 0x2E, 0x23, 0, 0, 0x17, 0x12, 1}));
    // The keyword, a zero and the text: 7 + 1 + 22 = 30 bytes. Without the length the string would
    // end at the zero.
    EXPECT_EQ(out.texts, std::vector<std::string>{std::string("Comment\0scanned at the library", 30)});
}

TEST_F(Metadata, SurvivesAJpegRoundTripByteForByte) {
    SaveWith(picture, folder.Path("in.jpg"), TestMetadata(6, Resolution{300, 150, ResolutionUnit::PER_INCH}));
    CommandResult run = RunCommand(folder, {"apply", "in.jpg", "-o", "out.jpg"});
    ASSERT_EQ(run.status, EXIT_OK) << run.err;
    std::vector<FilePart> in = JpegMarkers(Bytes(folder.Path("in.jpg")));
    std::vector<FilePart> out = JpegMarkers(Bytes(folder.Path("out.jpg")));
    std::string exifId("Exif\0\0", 6), xmpId("http://ns.adobe.com/xap/1.0/\0", 29);
    // The two bytes after the identifier's zero number the segment: the first of one. The
    // 1024-byte profile fits a single segment, which can hold nearly 64 KB.
    std::vector<uint8_t> exif = Text(exifId), xmp = Text(xmpId),
                         icc = Text(std::string("ICC_PROFILE\0\1\1", 14));
    std::vector<uint8_t> profile = TestProfile();
    std::vector<uint8_t> tiff = TestExif(6);
    exif.insert(exif.end(), tiff.begin(), tiff.end());
    xmp.insert(xmp.end(), XMP_PACKET, XMP_PACKET + sizeof XMP_PACKET - 1);
    icc.insert(icc.end(), profile.begin(), profile.end());
    // Input and output meet the same expectations, and each list must have exactly one element, so
    // a duplicated segment fails as a missing one does.
    for (const std::vector<FilePart>* file : {&in, &out}) {
        EXPECT_EQ(PartsOf(*file, "APP1", exifId), std::vector<std::vector<uint8_t>>{exif});
        EXPECT_EQ(PartsOf(*file, "APP1", xmpId), std::vector<std::vector<uint8_t>>{xmp});
        EXPECT_EQ(PartsOf(*file, "APP2", "ICC_PROFILE"), std::vector<std::vector<uint8_t>>{icc});
        EXPECT_EQ(PartsOf(*file, "COM"), std::vector<std::vector<uint8_t>>{Text("scanned at the library")});
        // Five bytes of identifier and two of version precede the unit at offset 7; the densities
        // follow as big-endian pairs, so 1, 44 is 256 + 44 = 300.
        std::vector<std::vector<uint8_t>> jfif = PartsOf(*file, "APP0", std::string("JFIF\0", 5));
        ASSERT_EQ(jfif.size(), 1u);
        // Unit 1 (per inch), 300 by 150.
        EXPECT_EQ(std::vector<uint8_t>(jfif[0].begin() + 7, jfif[0].begin() + 12),
                  (std::vector<uint8_t>{1, 1, 44, 0, 150}));
    }
}

TEST_F(Metadata, CrossesFromJpegToPngWithTheResolutionConverted) {
    // 254 / 0.0254 is a whole number, so the expected result does not depend on how the conversion
    // rounds.
    SaveWith(picture, folder.Path("in.jpg"), TestMetadata(3, Resolution{254, 254, ResolutionUnit::PER_INCH}));
    CommandResult run = RunCommand(folder, {"apply", "in.jpg", "-o", "out.png"});
    ASSERT_EQ(run.status, EXIT_OK) << run.err;
    PngItems out = ReadPngItems(folder.Path("out.png"));
    EXPECT_EQ(out.profile, TestProfile());
    EXPECT_EQ(out.exif, TestExif(3));
    EXPECT_EQ(out.xmp, Text(XMP_PACKET));
    // 254 per inch is 10000 per metre.
    EXPECT_EQ(out.phys, (std::vector<uint8_t>{0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10, 1}));
}

TEST_F(Metadata, StripDropsItAll) {
    SaveWith(picture, folder.Path("in.png"),
             TestMetadata(6, Resolution{3000, 3000, ResolutionUnit::PER_METRE}));
    SaveWith(picture, folder.Path("in.jpg"), TestMetadata(6, Resolution{72, 72, ResolutionUnit::PER_INCH}));
    ASSERT_EQ(RunCommand(folder, {"apply", "in.png", "-o", "out.png", "--strip"}).status, EXIT_OK);
    ASSERT_EQ(RunCommand(folder, {"apply", "in.jpg", "-o", "out.jpg", "--strip"}).status, EXIT_OK);
    std::vector<FilePart> png = PngChunks(Bytes(folder.Path("out.png")));
    for (const char* chunk : {"iCCP", "eXIf", "iTXt", "tEXt", "zTXt", "pHYs"})
        EXPECT_TRUE(PartsOf(png, chunk).empty()) << chunk;
    std::vector<FilePart> jpeg = JpegMarkers(Bytes(folder.Path("out.jpg")));
    for (const char* marker : {"APP1", "APP2", "COM"})
        EXPECT_TRUE(PartsOf(jpeg, marker).empty()) << marker;
    std::vector<std::vector<uint8_t>> jfif = PartsOf(jpeg, "APP0", std::string("JFIF\0", 5));
    ASSERT_EQ(jfif.size(), 1u);
    // A JFIF header has no way to leave its density out, so stripping shows as unit 0 with 1 by 1,
    // which states only square pixels.
    EXPECT_EQ(std::vector<uint8_t>(jfif[0].begin() + 7, jfif[0].begin() + 12),
              (std::vector<uint8_t>{0, 0, 1, 0, 1}));
}

TEST_F(Metadata, AFormatThatCannotHoldItSaysSoOnce) {
    SaveWith(picture, folder.Path("in.png"),
             TestMetadata(1, Resolution{3000, 3000, ResolutionUnit::PER_METRE}));
    CommandResult run = RunCommand(folder, {"apply", "in.png", "-o", "out.ppm"});
    ASSERT_EQ(run.status, EXIT_OK) << run.err;
    // One line has to name all the lost items together, along with the file and its format.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    for (const char* named :
         {"out.ppm", "PPM", "ICC profile", "EXIF", "XMP", "comments", "resolution", "dropped"})
        EXPECT_NE(run.err.find(named), std::string::npos) << named << ": " << run.err;
    EXPECT_EQ(RunCommand(folder, {"apply", "in.png", "-o", "quiet.ppm", "-q"}).err, "");
    // With --strip the loss was asked for, so even without -q there is nothing to report.
    EXPECT_EQ(RunCommand(folder, {"apply", "in.png", "-o", "stripped.ppm", "--strip"}).err, "");
}

// The stored image that orientation `n` shows as `upright`, made by rotating a quarter turn
// clockwise (R) and mirroring left to right (M): what a camera held that way would store.
Image Rotate(const Image& in) {
    // Used only to get an image with the sides exchanged; the loops overwrite every sample of the
    // pattern.
    Image out = MakePatternImage(in.height(), in.width(), in.colorModel());
    // Output column x is read from input row height - 1 - x. For a 40 x 28 input the top left
    // pixel comes from row 27, column 0, the bottom left corner, as a clockwise turn requires.
    for (int32_t y = 0; y < out.height(); ++y)
        for (int32_t x = 0; x < out.width(); ++x)
            for (int k = 0; k < in.channels(); ++k)
                out.Row(y)[x * in.channels() + k] = in.Row(in.height() - 1 - x)[y * in.channels() + k];
    return out;
}

Image Mirror(const Image& in) {
    Image out = MakePatternImage(in.width(), in.height(), in.colorModel());
    // Only the pixel's position is reversed, not its channels: at width 40, x = 0 takes all
    // samples of column 39.
    for (int32_t y = 0; y < out.height(); ++y)
        for (int32_t x = 0; x < out.width(); ++x)
            for (int k = 0; k < in.channels(); ++k)
                out.Row(y)[x * in.channels() + k] = in.Row(y)[(in.width() - 1 - x) * in.channels() + k];
    return out;
}

// Each case undoes what a viewer does for that orientation, with the innermost call applied first.
// Orientation 6 is shown by one clockwise turn, so it is stored after three: the fourth brings the
// picture back upright.
Image StoredFor(int orientation, const Image& upright) {
    auto R = [](const Image& i) { return Rotate(i); };
    auto M = [](const Image& i) { return Mirror(i); };
    switch (orientation) {
    case 2:
        return M(upright);
    case 3:
        return R(R(upright));
    case 4:
        return M(R(R(upright)));
    case 5:
        return M(R(upright));
    case 6:
        return R(R(R(upright)));
    case 7:
        return R(M(upright));
    case 8:
        return R(upright);
    default:
        // Orientation 1, where mirroring twice gives the same pixels in a new image.
        return M(M(upright));
    }
}

class AutoOrient : public ::testing::TestWithParam<int> {};

TEST_P(AutoOrient, FiltersTheUprightPictureAndResetsTheTag) {
    int orientation = GetParam();
    TempFolder folder;
    Image upright = MakePatternImage(40, 28, COLOR_RGB);
    SaveWith(upright, folder.Path("upright.png"), ImageMetadata{});
    SaveWith(StoredFor(orientation, upright), folder.Path("stored.png"),
             TestMetadata(orientation, Resolution{1, 1, ResolutionUnit::NONE}));
    // The selection is off centre in the 40 x 28 picture, with margins of 4 and 6 across and 3 and
    // 5 down. Filtering before turning would therefore change other pixels than the reference
    // does.
    std::vector<std::string> filter = {"--amount", "80", "--select", "30x20+4+3"};
    std::vector<std::string> reference = {"apply", "upright.png", "-o", "reference.png"};
    std::vector<std::string> oriented = {"apply", "stored.png", "-o", "oriented.png", "--auto-orient"};
    // Runs without the filter options, since only this output's EXIF is compared.
    std::vector<std::string> kept = {"apply", "stored.png", "-o", "kept.png"};
    for (auto* args : {&reference, &oriented})
        args->insert(args->end(), filter.begin(), filter.end());
    ASSERT_EQ(RunCommand(folder, reference).status, EXIT_OK);
    CommandResult run = RunCommand(folder, oriented);
    ASSERT_EQ(run.status, EXIT_OK) << run.err;
    ASSERT_EQ(RunCommand(folder, kept).status, EXIT_OK);
    Outcome<Image> expected = LoadImageFile(folder.Path("reference.png"), DecodeContext{});
    Outcome<Image> actual = LoadImageFile(folder.Path("oriented.png"), DecodeContext{});
    ASSERT_TRUE(expected.ok() && actual.ok());
    EXPECT_TRUE(SameImage(expected.value(), actual.value())) << "orientation " << orientation;
    std::vector<uint8_t> exif = ReadPngItems(folder.Path("oriented.png")).exif;
    ASSERT_EQ(exif.size(), TestExif(1).size());
    // The value must become 1 with the other 25 bytes untouched; a viewer obeying the old value
    // would turn the upright picture again.
    EXPECT_EQ(exif, TestExif(1));
    // Without --auto-orient the pixels and the tag stay as stored.
    EXPECT_EQ(ReadPngItems(folder.Path("kept.png")).exif, TestExif(orientation));
}

// The end of Range is exclusive, so this gives 1 to 8.
INSTANTIATE_TEST_SUITE_P(AllEight, AutoOrient, ::testing::Range(1, 9));
} // namespace
