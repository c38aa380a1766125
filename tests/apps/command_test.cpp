// The domewarp command as a user runs it: every kind of failure gives one line naming
// the input and the reason, its own exit status, and no output file; successful runs
// write exactly their outputs, also through standard input and output and with -j.
#include "apps/domewarp/exit_status.h"
#include "lumograph/image/image_file.h"
#include "tests/apps/command_runner.h"
#include "tests/lumograph/temp_folder.h"
#include "tests/lumograph/test_images.h"
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {
// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before any command is started on it.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A PNG of one colour, `colorType` 2 (RGB) or 6 (RGBA), written chunk by chunk so that
// huge ones cost little; without pixels it ends after the first IDAT's length and type,
// so everything past the header is missing.
void WriteFlatPng(const std::string& path, uint32_t width, uint32_t height, uint8_t colorType, bool pixels) {
    // Closed on every return path by its destructor, so the short form without pixels is flushed
    // as well.
    std::ofstream out(path, std::ios::binary);
    // PNG stores its integers with the high byte first: 40000 goes out as 00 00 9C 40.
    auto put32 = [&](uint32_t value) {
        char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        out.write(bytes, 4);
    };
    // The length counts the data alone, while the checksum covers the type and the data; a decoder
    // refuses the chunk when either is off.
    auto chunk = [&](const char* type, const std::string& data) {
        put32(static_cast<uint32_t>(data.size()));
        std::string typed = type + data;
        out << typed;
        put32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
    };
    out << "\x89PNG\r\n\x1a\n";
    std::string header;
    for (uint32_t value : {width, height})
        header += std::string{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    // Eight bits per sample, the colour type, then the only defined compression and filter methods
    // and no interlacing.
    header += std::string{8, char(colorType), 0, 0, 0};
    chunk("IHDR", header);
    if (!pixels) {
        // Promises 1000 bytes that never follow. The header before it is whole and has a valid
        // checksum, so the size can be read, but any attempt to decode pixels runs into the end of
        // the file.
        put32(1000);
        out << "IDAT";
        return;
    }
    // One filter byte and then 3 or 4 samples per pixel, all 0x40, alpha included. For 16000 RGB
    // pixels that is 48001 bytes, and the same row is fed for every line, so the whole image is
    // never in memory.
    std::string row(1 + size_t{width} * (colorType == 6 ? 4 : 3), '\x40');
    row[0] = 0; // no filter
    z_stream z{};
    // The fastest level is enough, as identical rows shrink well anyway.
    deflateInit(&z, 1);
    std::string compressed;
    std::vector<unsigned char> buffer(1 << 16);
    // Runs one pass more than there are rows. For a height of 12000, passes 0 to 11999 each feed
    // the row and pass 12000 feeds nothing but asks for Z_FINISH, which writes out what zlib still
    // holds and ends the stream.
    for (uint32_t y = 0; y <= height; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(row.data());
        z.avail_in = y < height ? static_cast<uInt>(row.size()) : 0;
        // A completely filled buffer means there may be more output waiting, so deflate is called
        // again until it leaves room. The input pointer is not reset in between, as zlib advances
        // it itself.
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, y < height ? Z_NO_FLUSH : Z_FINISH);
            compressed.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", compressed);
    chunk("IEND", "");
}

// A folder with in.png (64 x 48 RGB), mask.png of the same size, small.png (32 x 48
// gray), broken files, a text file, and headers of images larger than the host or the
// filter take (wide.*: 40000 pixels wide; huge.png: 12000 x 12000 RGB; vast.png:
// 16000 x 12000 RGBA), with nothing after the header.
class CommandErrors : public ::testing::Test {
  protected:
    // Builds the inputs anew for each test, as the framework makes a new fixture object, and with
    // it a new folder, every time. The broken files are derived from good ones, so each has one
    // known defect.
    void SetUp() override {
        Save(MakePatternImage(64, 48, COLOR_RGB), folder.Path("in.png"));
        Save(MakePatternImage(64, 48, COLOR_GRAY), folder.Path("mask.png"));
        Save(MakePatternImage(32, 48, COLOR_GRAY), folder.Path("small.png"));
        std::vector<uint8_t> png = Bytes(folder.Path("in.png"));
        std::vector<uint8_t> truncated(png.begin(),
                                       png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
        WriteBytes(folder.Path("truncated.png"), truncated);
        // Byte 20 is the high byte of the height: 8 bytes of signature, 4 of length, 4 of type and
        // 4 of width come before it. The height turns from 0x00000030 into 0x5A000030 and the
        // header's checksum no longer matches, while the file keeps its full length, so this is
        // corrupt and not truncated.
        png[20] ^= 0x5A;
        WriteBytes(folder.Path("corrupt.png"), png);
        std::ofstream(folder.Path("notes.txt")) << "just words";
        WriteFlatPng(folder.Path("wide.png"), 40000, 100, 2, false);
        WriteFlatPng(folder.Path("huge.png"), 12000, 12000, 2, false);
        WriteFlatPng(folder.Path("vast.png"), 16000, 12000, 6, false);
        // A complete header without a single sample; a reader that checks the size first never
        // notices that the data is absent.
        std::ofstream(folder.Path("wide.pgm")) << "P5\n40000 100\n255\n";
        Save(MakePatternImage(16, 8, COLOR_RGB), folder.Path("wide.jpg"));
        std::vector<uint8_t> jpeg = Bytes(folder.Path("wide.jpg"));
        // The bound keeps the write at i + 8 inside the vector. Only the width is patched, to 0x9C
        // and 0x40, and the height stays at 8.
        for (size_t i = 0; i + 8 < jpeg.size(); ++i)
            if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) { // the frame header: width at +7
                jpeg[i + 7] = 40000 >> 8;
                jpeg[i + 8] = 40000 & 0xFF;
                break;
            }
        WriteBytes(folder.Path("wide.jpg"), jpeg);
        // Taken last, once all inputs exist, so a test can tell a new file from the prepared ones
        // by the difference alone.
        entriesBefore = folder.EntryCount();
    }
    TempFolder folder;
    size_t entriesBefore = 0;
};

// One row of the table: the arguments, the exit status they must give and a piece of text the
// message must contain. The name becomes part of the test's name, so it has to be unique and made
// of letters, digits and underscores.
struct ErrorCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* named; // what the message must name
};

// Joins the prepared folder with the parameter, so that each row runs as a test of its own in a
// fresh folder.
class CommandErrorTable : public CommandErrors, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(CommandErrorTable, OneLineItsStatusAndNoOutput) {
    const ErrorCase& c = GetParam();
    // The captured output goes to files beside the folder, not in it, so it does not disturb the
    // entry count checked below.
    CommandResult result = RunCommand(folder, c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(result.err.rfind("domewarp: ", 0), 0u) << result.err;
    // Exactly one newline: a second line of explanation fails the test, and so does a message
    // without a line end.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
    EXPECT_EQ(folder.EntryCount(), entriesBefore) << "an output or temporary file appeared";
    EXPECT_TRUE(result.out.empty());
}

// Selections are x, y, width, height: 10,10,60,20 ends at column 70 of an image 64 wide and so
// lies partly outside. The vast selection holds 11585 x 11585 RGBA pixels, 536,848,900 bytes, just
// under the 536,870,912 of 512 MB. Rows for oversized images use files without pixel data, so a
// change that decodes before checking the size shows up as a different status. A new row needs its
// inputs made in SetUp, or the missing file decides the result.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CommandErrorTable,
    ::testing::Values(
        ErrorCase{"missing_input", {"apply", "none.png", "-o", "out.png"}, EXIT_NO_INPUT, "none.png"},
        ErrorCase{"corrupt_input", {"apply", "corrupt.png", "-o", "out.png"}, EXIT_CORRUPT, "corrupt.png"},
        ErrorCase{
            "truncated_input", {"apply", "truncated.png", "-o", "out.png"}, EXIT_TRUNCATED, "truncated.png"},
        ErrorCase{
            "unsupported_input", {"apply", "notes.txt", "-o", "out.png"}, EXIT_UNSUPPORTED, "notes.txt"},
        ErrorCase{"unsupported_output", {"apply", "in.png", "-o", "out.gif"}, EXIT_UNSUPPORTED, "out.gif"},
        ErrorCase{"model_output", {"apply", "in.png", "-o", "out.pgm"}, EXIT_UNSUPPORTED, "out.pgm"},
        ErrorCase{"selection_outside",
                  {"apply", "in.png", "-o", "out.png", "--select", "10,10,60,20"},
                  EXIT_BAD_SELECTION,
                  "in.png"},
        ErrorCase{"selection_empty",
                  {"apply", "in.png", "-o", "out.png", "--select", "10,10,0,20"},
                  EXIT_BAD_SELECTION,
                  "in.png"},
        ErrorCase{"mask_size",
                  {"apply", "in.png", "-o", "out.png", "--mask", "small.png"},
                  EXIT_BAD_MASK,
                  "in.png"},
        ErrorCase{"mask_missing",
                  {"apply", "in.png", "-o", "out.png", "--mask", "nomask.png"},
                  EXIT_NO_INPUT,
                  "nomask.png"},
        ErrorCase{"amount_high",
                  {"apply", "in.png", "-o", "out.png", "--amount", "101"},
                  EXIT_BAD_VALUE,
                  "--amount 101"},
        ErrorCase{"amount_word",
                  {"apply", "in.png", "-o", "out.png", "--amount", "lots"},
                  EXIT_BAD_VALUE,
                  "--amount lots"},
        ErrorCase{
            "mode", {"apply", "in.png", "-o", "out.png", "--mode", "sideways"}, EXIT_BAD_VALUE, "sideways"},
        ErrorCase{"interpolation",
                  {"apply", "in.png", "-o", "out.png", "--interpolation", "cubic"},
                  EXIT_BAD_VALUE,
                  "cubic"},
        ErrorCase{"no_plugin",
                  {"apply", "in.png", "-o", "out.png", "--plugin", "notes.txt"},
                  EXIT_NO_PLUGIN,
                  "notes.txt"},
        ErrorCase{"overwrite_input", {"apply", "in.png", "-o", "in.png"}, EXIT_WOULD_OVERWRITE, "in.png"},
        ErrorCase{"no_output", {"apply", "in.png"}, EXIT_USAGE, "-o"},
        ErrorCase{
            "two_inputs_one_output", {"apply", "in.png", "mask.png", "-o", "out.png"}, EXIT_USAGE, "-o"},
        ErrorCase{"unwritable",
                  {"apply", "in.png", "-o", "no/such/folder/out.png"},
                  EXIT_CANNOT_WRITE,
                  "no/such/folder/out.png"},
        ErrorCase{"threads_zero",
                  {"apply", "in.png", "-o", "out.png", "--threads", "0"},
                  EXIT_BAD_VALUE,
                  "--threads 0"},
        ErrorCase{"threads_word",
                  {"apply", "in.png", "-o", "out.png", "--threads", "all"},
                  EXIT_BAD_VALUE,
                  "--threads all"},
        ErrorCase{"bad_select_form",
                  {"apply", "in.png", "-o", "out.png", "--select", "1,2,3"},
                  EXIT_USAGE,
                  "--select"},
        // An empty value is refused, never taken for the option left out.
        ErrorCase{
            "empty_amount", {"apply", "in.png", "-o", "out.png", "--amount", ""}, EXIT_BAD_VALUE, "--amount"},
        ErrorCase{"empty_mode", {"apply", "in.png", "-o", "out.png", "--mode", ""}, EXIT_BAD_VALUE, "--mode"},
        ErrorCase{
            "empty_select", {"apply", "in.png", "-o", "out.png", "--select", ""}, EXIT_BAD_VALUE, "--select"},
        ErrorCase{"empty_quality",
                  {"apply", "in.png", "-o", "out.jpg", "--quality", ""},
                  EXIT_BAD_VALUE,
                  "--quality"},
        ErrorCase{"empty_png_level",
                  {"apply", "in.png", "-o", "out.png", "--png-level", ""},
                  EXIT_BAD_VALUE,
                  "--png-level"},
        ErrorCase{
            "empty_format", {"apply", "in.png", "-o", "out.png", "--format", ""}, EXIT_BAD_VALUE, "--format"},
        ErrorCase{"empty_mask", {"apply", "in.png", "-o", "out.png", "--mask", ""}, EXIT_BAD_VALUE, "--mask"},
        ErrorCase{
            "empty_plugin", {"apply", "in.png", "-o", "out.png", "--plugin", ""}, EXIT_BAD_VALUE, "--plugin"},
        ErrorCase{"empty_output", {"apply", "in.png", "-o", ""}, EXIT_BAD_VALUE, "--output"},
        ErrorCase{"empty_out_dir", {"apply", "in.png", "--out-dir", ""}, EXIT_BAD_VALUE, "--out-dir"},
        // Too large for the host: the same status whatever the format, from the header.
        ErrorCase{
            "wide_png", {"apply", "wide.png", "-o", "out.png"}, EXIT_UNSUPPORTED, "wide.png: 40000x100"},
        ErrorCase{"wide_jpeg", {"apply", "wide.jpg", "-o", "out.png"}, EXIT_UNSUPPORTED, "wide.jpg: 40000x"},
        ErrorCase{
            "wide_pgm", {"apply", "wide.pgm", "-o", "out.png"}, EXIT_UNSUPPORTED, "wide.pgm: 40000x100"},
        // Too large for the filter or its far memory: refused from the header too (the
        // files end there, so decoding would have said "truncated").
        ErrorCase{"huge_without_select",
                  {"apply", "huge.png", "-o", "out.png"},
                  EXIT_BAD_SELECTION,
                  "give --select"},
        ErrorCase{"vast_selection",
                  {"apply", "vast.png", "-o", "out.png", "--select", "0,0,11585,11585"},
                  EXIT_NO_MEMORY,
                  "needs 512 MB of far memory"}),
    [](const auto& info) { return std::string(info.param.name); });

// Checked outside the table because only the status and the absence of new files are required
// here; the wording of the message is left open.
TEST_F(CommandErrors, UnknownOptionsAreUsageErrors) {
    CommandResult result = RunCommand(folder, {"apply", "in.png", "-o", "out.png", "--bulge"});
    EXPECT_EQ(result.status, EXIT_USAGE);
    EXPECT_EQ(folder.EntryCount(), entriesBefore);
}

// The counterpart of the overwrite_input row: the same paths succeed with --force. The bytes must
// differ, which shows that the file was really rewritten, and the unchanged count shows that no
// helper file stayed behind.
TEST_F(CommandErrors, ForceAllowsReplacingTheInput) {
    std::vector<uint8_t> before = Bytes(folder.Path("in.png"));
    CommandResult result = RunCommand(folder, {"apply", "in.png", "-o", "in.png", "--force"});
    ASSERT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_NE(Bytes(folder.Path("in.png")), before);
    EXPECT_EQ(folder.EntryCount(), entriesBefore);
}

// Uses several options together, including a negative amount. The selection ends at 44 in both
// directions, inside the 64 x 48 image, and the output must still have the full width of 64: a
// selection limits what is filtered and does not crop.
TEST_F(CommandErrors, ASuccessfulRunWritesOnlyItsOutput) {
    CommandResult result =
        RunCommand(folder, {"apply", "in.png", "-o", "out.png", "--amount", "-40", "--mode", "horizontal",
                            "--select", "4,4,40,40", "--interpolation", "bicubic"});
    ASSERT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    EXPECT_EQ(folder.EntryCount(), entriesBefore + 1);
    Outcome<Image> out = LoadImageFile(folder.Path("out.png"), DecodeContext{});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.value().width(), 64);
    EXPECT_EQ(out.value().colorModel(), COLOR_RGB);
}

// Compares the list form x,y,width,height with the geometry form WIDTHxHEIGHT+x+y, where leaving
// out the offsets means 0,0. Equal files stand for equal areas, since everything else in the runs
// is the same.
TEST_F(CommandErrors, BothSelectionFormsFilterTheSameArea) {
    ASSERT_EQ(RunCommand(folder, {"apply", "in.png", "-o", "a.png", "--select", "5,6,30,20"}).status,
              EXIT_OK);
    CommandResult geometry = RunCommand(folder, {"apply", "in.png", "-o", "b.png", "--select", "30x20+5+6"});
    ASSERT_EQ(geometry.status, EXIT_OK) << geometry.err;
    ASSERT_EQ(RunCommand(folder, {"apply", "in.png", "-o", "c.png", "--select", "30x20"}).status, EXIT_OK);
    ASSERT_EQ(RunCommand(folder, {"apply", "in.png", "-o", "d.png", "--select", "0,0,30,20"}).status,
              EXIT_OK);
    EXPECT_EQ(Bytes(folder.Path("a.png")), Bytes(folder.Path("b.png")));
    EXPECT_EQ(Bytes(folder.Path("c.png")), Bytes(folder.Path("d.png")));
    // Without this, a command that ignored --select altogether would pass the two comparisons
    // above.
    EXPECT_NE(Bytes(folder.Path("a.png")), Bytes(folder.Path("c.png")));
}

// With "-" on both sides there is no file name to take a format from, so the output must follow
// the input's. A run with named files serves as the reference and has to match byte for byte.
TEST(Command, StandardInputToStandardOutputKeepsTheFormat) {
    TempFolder folder;
    Save(MakePatternImage(50, 40, COLOR_RGB), folder.Path("in.ppm"));
    CommandResult piped = RunCommand(folder, {"apply", "-", "-o", "-"}, folder.Path("in.ppm"));
    ASSERT_EQ(piped.status, EXIT_OK) << piped.err;
    CommandResult named = RunCommand(folder, {"apply", "in.ppm", "-o", "out.ppm"});
    ASSERT_EQ(named.status, EXIT_OK) << named.err;
    EXPECT_EQ(piped.out, ReadText(folder.Path("out.ppm")));
    // P6 is the binary RGB form, the one in.ppm was saved in.
    EXPECT_EQ(piped.out.rfind("P6\n", 0), 0u);
}

// Five images of different widths (40, 48, 56, 64, 72), alternating between RGB and RGBA, so a
// worker that mixed up files or kept state from the image before would give a different result.
TEST(Command, WorkersGiveTheSameOutputsAsOneProcess) {
    TempFolder folder;
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
        names.push_back("in" + std::to_string(i) + ".png");
        Save(MakePatternImage(40 + 8 * i, 30, i % 2 ? COLOR_RGBA : COLOR_RGB), folder.Path(names.back()));
    }
    // Both runs get an existing folder of their own, as the outputs keep the input names and would
    // otherwise replace each other.
    std::filesystem::create_directory(folder.Path("one"));
    std::filesystem::create_directory(folder.Path("many"));
    std::vector<std::string> one = {"apply", "--out-dir", "one", "--amount", "70"};
    std::vector<std::string> many = {"apply", "--out-dir", "many", "--amount", "70", "-j", "3"};
    one.insert(one.end(), names.begin(), names.end());
    many.insert(many.end(), names.begin(), names.end());
    ASSERT_EQ(RunCommand(folder, one).status, EXIT_OK);
    CommandResult result = RunCommand(folder, many);
    ASSERT_EQ(result.status, EXIT_OK) << result.err;
    for (const std::string& name : names) {
        std::vector<uint8_t> a = Bytes(folder.Path("one/" + name)), b = Bytes(folder.Path("many/" + name));
        // ReadText gives an empty string for a file that cannot be opened, so two missing outputs
        // would compare as equal without this check.
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, b) << name;
    }
}

// The bytes of the file must not depend on the number of threads, compression included. Each row
// of the table takes another path through format, mode, interpolation, mask or selection, and is
// run with 1, 2 and 7 threads.
TEST(Command, EveryThreadCountWritesTheSameFileInEveryFormat) {
    TempFolder folder;
    // Several bands of tiles, of pool work and (for the PNG) of compressed rows.
    Save(MakePatternImage(530, 420, COLOR_RGB), folder.Path("in.png"));
    Save(MakePatternImage(530, 420, COLOR_GRAY), folder.Path("mask.png"));
    Save(MakePatternImage(530, 420, COLOR_RGBA), folder.Path("alpha.png"));
    struct Run {
        const char* input;
        const char* output;
        std::vector<std::string> options;
    };
    // The selection in the third row ends at column 420 and row 330, inside the 530 x 420 image,
    // and the mask has the same size as the images it is used with.
    const Run runs[] = {
        {"in.png", "out.png", {"--amount", "80"}},
        {"in.png", "out.ppm", {"--mode", "horizontal", "--interpolation", "nearest"}},
        {"alpha.png",
         "out.pam",
         {"--mode", "vertical", "--interpolation", "bicubic", "--select", "20,30,400,300"}},
        {"in.png", "out.jpg", {"--mask", "mask.png", "--amount", "-60"}},
        {"alpha.png", "level9.png", {"--png-level", "9", "--mask", "mask.png"}},
    };
    for (const Run& run : runs) {
        std::vector<uint8_t> first;
        // Each round writes to the same output name, so the bytes are read back before the next
        // run replaces them. An odd count such as 7 makes uneven shares of the work likely.
        for (const char* threads : {"1", "2", "7"}) {
            std::vector<std::string> args = {"apply", run.input, "-o", run.output, "--threads", threads};
            args.insert(args.end(), run.options.begin(), run.options.end());
            CommandResult result = RunCommand(folder, args);
            ASSERT_EQ(result.status, EXIT_OK) << result.err;
            std::vector<uint8_t> bytes = Bytes(folder.Path(run.output));
            ASSERT_FALSE(bytes.empty());
            // The single-threaded run comes first and becomes the reference for the other two.
            if (first.empty())
                first = bytes;
            EXPECT_EQ(bytes, first) << run.output << " with " << threads << " threads";
        }
    }
}

// The missing b.png stands between two good inputs, so both the one before it and the one after it
// must survive the failure. The status is that of the failed input although the other two
// succeeded.
TEST(Command, AFailingInputAmongManyGivesItsStatusAndTheOthersAreWritten) {
    TempFolder folder;
    Save(MakePatternImage(30, 30, COLOR_RGB), folder.Path("a.png"));
    Save(MakePatternImage(30, 30, COLOR_RGB), folder.Path("c.png"));
    std::filesystem::create_directory(folder.Path("out"));
    CommandResult result =
        RunCommand(folder, {"apply", "--out-dir", "out", "-j", "2", "a.png", "b.png", "c.png"});
    EXPECT_EQ(result.status, EXIT_NO_INPUT);
    EXPECT_NE(result.err.find("b.png"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.Path("out/a.png")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("out/b.png")));
    EXPECT_TRUE(std::filesystem::exists(folder.Path("out/c.png")));
}

// Run without a path, so the file must land in the working directory, which is the test's folder.
// The name is announced on standard error, not on standard output.
TEST(Command, DemoWritesTheFilteredTestCardAndSaysWhere) {
    TempFolder folder;
    CommandResult result = RunCommand(folder, {"demo"});
    ASSERT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_NE(result.err.find("domewarp-demo.png"), std::string::npos);
    Outcome<Image> demo = LoadImageFile(folder.Path("domewarp-demo.png"), DecodeContext{});
    ASSERT_TRUE(demo.ok());
    EXPECT_EQ(demo.value().colorModel(), COLOR_RGB);
}

// The listing is the result of this subcommand, so it is looked for on standard output.
TEST(Command, PluginsListsTheFilterWithItsMenu) {
    TempFolder folder;
    CommandResult result = RunCommand(folder, {"plugins"});
    ASSERT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_NE(result.out.find("Distort"), std::string::npos);
    EXPECT_NE(result.out.find("Domewarp..."), std::string::npos);
}

// Both must exit with success and print to standard output, unlike usage errors, which have a
// status of their own.
TEST(Command, HelpAndVersionSucceed) {
    TempFolder folder;
    CommandResult help = RunCommand(folder, {"--help"});
    EXPECT_EQ(help.status, EXIT_OK);
    EXPECT_NE(help.out.find("apply"), std::string::npos);
    CommandResult version = RunCommand(folder, {"--version"});
    EXPECT_EQ(version.status, EXIT_OK);
    EXPECT_NE(version.out.find("domewarp"), std::string::npos);
}
} // namespace

namespace {
// Two runs cover both ends of the box: without a script it is reported as still open, with the
// status for that, and the screenshot is written all the same; with a script that presses Return
// it closes and the command succeeds.
TEST(Command, AboutShowsTheAboutBoxAndTakesTheScreenshot) {
    TempFolder folder;
    // No script at all: the box waits for input that never comes, so it is left open.
    CommandResult shot = RunCommand(folder, {"about", "--display", "headless", "--screenshot", "about.png"});
    ASSERT_EQ(shot.status, EXIT_LEFT_OPEN) << shot.err;
    EXPECT_NE(shot.err.find("\"Domewarp V 2.5\" open"), std::string::npos) << shot.err;
    Outcome<Image> screen = LoadImageFile(folder.Path("about.png"), DecodeContext{});
    ASSERT_TRUE(screen.ok());
    EXPECT_EQ(screen.value().width(), 640);
    std::ofstream(folder.Path("close.txt")) << "100 key Return\n";
    CommandResult closed = RunCommand(folder, {"about", "--input-script", "close.txt"});
    EXPECT_EQ(closed.status, EXIT_OK) << closed.err;
}

// Cancelling is neither success nor a silent end: it has its own status, names the input and
// leaves no output.
TEST(Command, ADialogCancelledWithEscapeWritesNothing) {
    TempFolder folder;
    Save(MakePatternImage(40, 30, COLOR_RGB), folder.Path("in.png"));
    std::ofstream(folder.Path("escape.txt")) << "100 key Escape\n";
    CommandResult result =
        RunCommand(folder, {"apply", "in.png", "-o", "out.png", "--dialog", "--input-script", "escape.txt"});
    EXPECT_EQ(result.status, EXIT_INTERRUPTED) << result.err;
    EXPECT_NE(result.err.find("in.png"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("out.png")));
    // A dialog combined with two inputs and -j 2 is a usage error. The output folder is the one
    // holding the input, yet the status is not the one for overwriting, so the options are judged
    // first.
    CommandResult many =
        RunCommand(folder, {"apply", "in.png", "--out-dir", ".", "--dialog", "-j", "2", "in.png"});
    EXPECT_EQ(many.status, EXIT_USAGE);
}
} // namespace

namespace {
// Starts the process itself because RunCommand waits for the end of the command, and here a signal
// has to be sent while it runs.
TEST(Command, CtrlCWhileWaitingForInputEndsWithItsStatusAndWritesNothing) {
    TempFolder folder;
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    pid_t child = fork();
    if (child == 0) {
        // Entering the folder makes the relative out.png land where the entry count at the end
        // would notice it.
        if (chdir(folder.path().c_str()) != 0)
            _exit(127);
        dup2(input[0], 0);
        // A copy of the write end left open in the child would keep the pipe from ever reporting
        // its end.
        close(input[1]);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        execl(DOMEWARP_COMMAND, DOMEWARP_COMMAND, "apply", "-", "-o", "out.png", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers and stream
        // flushes copied from the test process.
        _exit(127);
    }
    close(input[0]);
    // Half a header, then the interrupt while the command waits for the rest.
    ASSERT_EQ(write(input[1], "P6\n", 3), 3);
    // Leaves 0.3 seconds for the command to start and reach its read, as a signal sent too early
    // would meet it before it waits for input.
    usleep(300000);
    kill(child, SIGINT);
    // The command must end by itself; a child still waiting after ten seconds fails the test.
    int raw = 0;
    pid_t ended = 0;
    for (int tries = 0; tries < 100 && ended == 0; ++tries) {
        // WNOHANG returns 0 while the child is still running, so the loop sleeps only then; 100
        // tries of 0.1 seconds make up the limit.
        ended = waitpid(child, &raw, WNOHANG);
        if (ended == 0)
            usleep(100000);
    }
    // The child is killed and then collected with a blocking wait, so a failing test leaves no
    // process behind and raw holds a real status for the lines below.
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &raw, 0);
        ADD_FAILURE() << "the command kept waiting for input after Ctrl-C";
    }
    // Closed only after the wait: had the pipe ended earlier, the command could have stopped for
    // lack of input, and the test would not show that the signal ended it.
    close(input[1]);
    // The same mapping as in RunCommand: a normal exit gives its own status, an end by a signal
    // 128 plus the signal number.
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    EXPECT_EQ(status, EXIT_INTERRUPTED);
    EXPECT_EQ(folder.EntryCount(), 0u);
}
} // namespace

namespace {
// Gives 0 for a missing file, a mode that none of the tests expects, so an absent output fails the
// comparison without an exception from status().
mode_t ModeOf(const std::string& path) {
    return std::filesystem::exists(path) ? static_cast<mode_t>(std::filesystem::status(path).permissions())
                                         : 0;
}

// 0600 is chosen because a file created afresh under the common umask of 022 would come out as
// 0644; the check therefore fails if the new output merely takes default permissions. The content
// must change while the mode stays.
TEST_F(CommandErrors, AReplacedOutputKeepsItsPermissions) {
    std::ofstream(folder.Path("out.png")) << "an earlier output";
    chmod(folder.Path("out.png").c_str(), 0600);
    CommandResult result = RunCommand(folder, {"apply", "in.png", "-o", "out.png"});
    ASSERT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_NE(ReadText(folder.Path("out.png")), "an earlier output");
    EXPECT_EQ(ModeOf(folder.Path("out.png")), 0600u);
    EXPECT_EQ(folder.EntryCount(), entriesBefore + 1);
}

// Covers -o and --out-dir, since each works out the output path differently. A refusal must leave
// the old content as it was; with --force the content changes but the file stays read-only.
TEST_F(CommandErrors, AReadOnlyOutputIsReplacedOnlyWithForce) {
    std::ofstream(folder.Path("out.png")) << "an earlier output";
    chmod(folder.Path("out.png").c_str(), 0444);
    CommandResult refused = RunCommand(folder, {"apply", "in.png", "-o", "out.png"});
    EXPECT_EQ(refused.status, EXIT_WOULD_OVERWRITE) << refused.err;
    EXPECT_NE(refused.err.find("out.png: is read-only; give --force"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadText(folder.Path("out.png")), "an earlier output");
    // In a folder of outputs too.
    std::filesystem::create_directory(folder.Path("done"));
    std::ofstream(folder.Path("done/in.png")) << "an earlier output";
    chmod(folder.Path("done/in.png").c_str(), 0444);
    EXPECT_EQ(RunCommand(folder, {"apply", "in.png", "--out-dir", "done"}).status, EXIT_WOULD_OVERWRITE);
    EXPECT_EQ(ReadText(folder.Path("done/in.png")), "an earlier output");
    CommandResult forced = RunCommand(folder, {"apply", "in.png", "-o", "out.png", "--force"});
    ASSERT_EQ(forced.status, EXIT_OK) << forced.err;
    EXPECT_NE(ReadText(folder.Path("out.png")), "an earlier output");
    EXPECT_EQ(ModeOf(folder.Path("out.png")), 0444u);
    // The two new entries are out.png and the folder done.
    EXPECT_EQ(folder.EntryCount(), entriesBefore + 2);
}

// 16000 x 12000 RGB is more than the plug-in's whole far address space; a selection of
// it is not, and only the selection goes there.
TEST(CommandLargeImage, ASmallSelectionOfAnImageLargerThanFarMemoryIsFiltered) {
    TempFolder folder;
    // Written with pixels, as this run has to decode the image: 16000 x 12000 x 3 is 576,000,000
    // bytes, while the selection of 400 x 300 needs only 360,000.
    WriteFlatPng(folder.Path("large.png"), 16000, 12000, 2, true);
    CommandResult result =
        RunCommand(folder, {"apply", "large.png", "-o", "out.png", "--select", "100,200,400,300"});
    ASSERT_EQ(result.status, EXIT_OK) << result.err;
    Outcome<Image> out = LoadImageFile(folder.Path("out.png"), DecodeContext{});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.value().width(), 16000);
    EXPECT_EQ(out.value().height(), 12000);
    // One colour in, one colour out: the filter moved pixels of the same value.
    const uint8_t* last = out.value().Row(11999) + size_t{15999} * 3;
    EXPECT_EQ(last[0], 0x40);
    // Column 300 of row 250 lies inside the selection, which covers columns 100 to 499 and rows
    // 200 to 499, whereas the last pixel checked above lies outside. Together they show that the
    // filtered part was put back and the rest was kept.
    EXPECT_EQ(out.value().Row(250)[300 * 3 + 2], 0x40);
}
} // namespace
