// Files written row by row while their image is made: which outputs take that path, the
// same bytes as the whole-image encoder whatever order the rows come in, and nothing
// under the name (the old file kept) unless every row arrived and the commit went well.
#include "lumograph/image/color_model.h"
#include "lumograph/image/row_file.h"
#include "tests/lumograph/temp_folder.h"
#include "tests/lumograph/test_images.h"
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace {
// Checks RowFile from the outputs it accepts to what is left in the folder after a commit, a
// failed commit or an abandoned write. A RowFile is opened for an image, takes its rows in
// half-open ranges and replaces the named file only when Commit succeeds. ReadBytes fetches whole
// files for comparison, in binary mode so that no line ending is translated, and gives no bytes
// for a file it cannot open. The entry counts of a fresh TempFolder show whether a temporary file
// remains.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct SuitsCase {
    const char* name;
    int16_t colorModel;
    int16_t bytesPerSample;
    const char* output;
    ImageFormat format; // given with --format, or UNKNOWN
    bool suits;
};

class RowFileSuits : public ::testing::TestWithParam<SuitsCase> {};

TEST_P(RowFileSuits, OnlyRawNetpbmFilesOfEightBitSamples) {
    const SuitsCase& c = GetParam();
    Image like = MakePatternImage(5, 3, c.colorModel);
    // The replacement has two bytes per sample and gets no pattern, since the cases vary only the
    // image's form, the output name and the format.
    if (c.bytesPerSample == 2)
        like = std::move(Image::Allocate(5, 3, c.colorModel, AllocateNativePixels, 2).value());
    SaveOptions options;
    options.format = c.format;
    EXPECT_EQ(RowFile::Suits(like, c.output, options), c.suits);
}

// The names become part of the gtest names, so they must be unique and hold only letters, digits
// and underscores. "out.data" suits because the format is given, while "-" does not, although PPM
// is given there as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowFileSuits,
    ::testing::Values(SuitsCase{"ppm", COLOR_RGB, 1, "out.ppm", ImageFormat::UNKNOWN, true},
                      SuitsCase{"pgm", COLOR_GRAY, 1, "out.pgm", ImageFormat::UNKNOWN, true},
                      SuitsCase{"pam_rgba", COLOR_RGBA, 1, "out.pam", ImageFormat::UNKNOWN, true},
                      SuitsCase{"pnm_cmyk", COLOR_CMYK, 1, "out.pnm", ImageFormat::UNKNOWN, true},
                      SuitsCase{"format_option", COLOR_RGB, 1, "out.data", ImageFormat::PPM, true},
                      SuitsCase{"sixteen_bits", COLOR_RGB, 2, "out.ppm", ImageFormat::UNKNOWN, false},
                      SuitsCase{"standard_output", COLOR_RGB, 1, "-", ImageFormat::PPM, false},
                      SuitsCase{"ppm_cannot_hold_gray", COLOR_GRAY_ALPHA, 1, "out.ppm", ImageFormat::UNKNOWN,
                                false},
                      SuitsCase{"png", COLOR_RGB, 1, "out.png", ImageFormat::UNKNOWN, false},
                      SuitsCase{"jpeg", COLOR_RGB, 1, "out.jpg", ImageFormat::UNKNOWN, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowFile, RowsInAnyOrderFromSeveralThreadsGiveTheEncodersBytes) {
    for (int16_t model : {COLOR_GRAY, COLOR_RGB, COLOR_RGBA}) {
        TempFolder folder;
        Image image = MakePatternImage(37, 29, model);
        // The default SaveOptions give no format, so the extension has to match the colour model.
        const std::string name = model == COLOR_GRAY ? "x.pgm" : model == COLOR_RGB ? "x.ppm" : "x.pam";
        ASSERT_TRUE(SaveImageFile(image, folder.Path("whole-" + name), SaveOptions{}).ok());
        Outcome<std::unique_ptr<RowFile>> file = RowFile::Open(image, folder.Path(name), SaveOptions{});
        ASSERT_TRUE(file.ok()) << file.failure().message;
        // Bottom band first, the rest from two threads at once, one row twice.
        file.value()->WriteRows(image, 20, 29);
        // The ranges exclude their bottom row: 0 to 9, 10 to 19 and the earlier 20 to 28 cover all
        // 29 rows without overlap, so the two threads never write the same row.
        std::thread upper([&] { file.value()->WriteRows(image, 0, 10); });
        std::thread middle([&] { file.value()->WriteRows(image, 10, 20); });
        upper.join();
        middle.join();
        // Row 5 comes again with the same pixels after both joins. The repeat must neither change
        // the bytes nor upset the commit's check that every row arrived.
        file.value()->WriteRows(image, 5, 6);
        ASSERT_TRUE(file.value()->Commit().ok());
        EXPECT_EQ(ReadBytes(folder.Path(name)), ReadBytes(folder.Path("whole-" + name))) << name;
        // The two entries are the whole-image file and the committed one.
        EXPECT_EQ(folder.EntryCount(), 2u) << "no temporary file left";
    }
}

TEST(RowFile, ARowNeverWrittenFailsTheCommitAndKeepsTheOldFile) {
    TempFolder folder;
    const std::string path = folder.Path("keep.ppm");
    // The stream is a temporary that closes at the end of this statement, so the old contents are
    // on disk before Open runs.
    std::ofstream(path) << "old contents";
    Image image = MakePatternImage(8, 6, COLOR_RGB);
    Outcome<std::unique_ptr<RowFile>> file = RowFile::Open(image, path, SaveOptions{});
    ASSERT_TRUE(file.ok());
    file.value()->WriteRows(image, 0, 3);
    // The ranges 0 to 2 and 4 to 5 leave out just row 3, so a single gap before the last row has
    // to be noticed.
    file.value()->WriteRows(image, 4, 6);
    Status committed = file.value()->Commit();
    ASSERT_FALSE(committed.ok());
    EXPECT_EQ(committed.failure().kind, FailureKind::CANNOT_WRITE);
    EXPECT_NE(committed.failure().message.find("keep.ppm"), std::string::npos);
    std::vector<uint8_t> after = ReadBytes(path);
    EXPECT_EQ(std::string(after.begin(), after.end()), "old contents");
    // The RowFile still exists here, so the failed Commit itself must have removed the temporary
    // file, not the destructor.
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(RowFile, AnAbandonedFileLeavesNothingAndAReadOnlyOneIsRefused) {
    TempFolder folder;
    Image image = MakePatternImage(8, 6, COLOR_RGB);
    {
        Outcome<std::unique_ptr<RowFile>> file = RowFile::Open(image, folder.Path("x.ppm"), SaveOptions{});
        ASSERT_TRUE(file.ok());
        // All six rows are written, so what follows shows that even a complete file vanishes when
        // it is abandoned instead of committed.
        file.value()->WriteRows(image, 0, 6);
        EXPECT_EQ(folder.EntryCount(), 1u) << "the temporary file while it is written";
        file.value()->Abandon();
        // Counted inside the scope, so the removal is due to Abandon. The destructor runs
        // afterwards on a file already given up.
        EXPECT_EQ(folder.EntryCount(), 0u);
    }
    {
        // Destroyed uncommitted, as when the run fails or is cancelled.
        Outcome<std::unique_ptr<RowFile>> file = RowFile::Open(image, folder.Path("x.ppm"), SaveOptions{});
        ASSERT_TRUE(file.ok());
    }
    // No Abandon was called in the second scope, so here the destructor did the cleaning up.
    EXPECT_EQ(folder.EntryCount(), 0u);
    const std::string locked = folder.Path("locked.ppm");
    std::ofstream(locked) << "old";
    // Replaces all the permissions with read access for the owner. The stream above has already
    // closed, so the file could still be written before this.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    Outcome<std::unique_ptr<RowFile>> refused = RowFile::Open(image, locked, SaveOptions{});
    ASSERT_FALSE(refused.ok());
    // The refusal comes from Open, before any row is handed over, so a run need not finish to
    // learn that its output cannot be replaced.
    EXPECT_EQ(refused.failure().kind, FailureKind::WOULD_OVERWRITE);
}
} // namespace
