// Reading a module file without loading it, and what corrupt or truncated module files
// get: a failure that names the file and the reason, from the file reader and the loader.
#include "platform/module.h"
#include <cstring>
#include <elf.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads resources, strings and names straight out of sample module files, then damages copies of
// the good sample and checks that the file reader and LoadLibrary both refuse them. The corruption
// test finds the .rsrc header with Locate, lets a lambda patch a fresh copy of the bytes, writes
// the copy to a scratch file and hands its path to ExpectRefused. The truncation test writes
// growing prefixes of the sample to one scratch path instead. Messages are searched for
// substrings, since they carry the file's path as well as the reason.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating first drops whatever an earlier run left at the path, so the file ends up with
// exactly these bytes, or with none for an empty vector.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The running test's name becomes part of the file name, so tests using the same suffix do not
// overwrite each other. Call it from inside a test: current_test_info() is null otherwise.
std::string ScratchPath(const char* name) {
    return std::string(SCRATCH_DIR) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           "-" + name;
}

TEST(ModuleFile, ReadsAResourceWithoutLoadingTheModule) {
    uint8_t buffer[16] = {};
    DWORD size = 0;
    char error[256] = "";
    ASSERT_TRUE(ReadModuleFileResource(SAMPLE_MODULE_PATH, "DATA", MAKEINTRESOURCE(7), buffer, sizeof buffer,
                                       &size, error, sizeof error))
        << error;
    EXPECT_EQ(size, 7u);
    // The eighth byte lies just past the 7-byte resource; that it is still 0 shows the reader
    // wrote nothing beyond the size it reported.
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(GetModuleHandle("SAMPLEMOD"), 0); // nothing was loaded
}

TEST(ModuleFile, ATooSmallBufferGetsTheSizeAndNoBytes) {
    uint8_t buffer[6] = {};
    DWORD size = 0;
    char error[256] = "";
    // The buffer is one byte short: 6 for a resource of 7.
    EXPECT_FALSE(ReadModuleFileResource(SAMPLE_MODULE_PATH, "DATA", MAKEINTRESOURCE(7), buffer, sizeof buffer,
                                        &size, error, sizeof error));
    EXPECT_EQ(size, 7u);
    // The resource starts with 1, so a partial copy would show up here.
    EXPECT_EQ(buffer[0], 0);
    EXPECT_NE(strstr(error, "buffer too small"), nullptr) << error;
    EXPECT_NE(strstr(error, SAMPLE_MODULE_PATH), nullptr) << error;
}

TEST(ModuleFile, AMissingResourceIsNamed) {
    uint8_t buffer[16];
    // A marker value. A lookup that finds nothing must leave it alone, unlike the too-small
    // buffer, which gets the real size.
    DWORD size = 12345;
    char error[256] = "";
    EXPECT_FALSE(ReadModuleFileResource(SAMPLE_MODULE_PATH, "_ZQFM", MAKEINTRESOURCE(1), buffer,
                                        sizeof buffer, &size, error, sizeof error));
    EXPECT_EQ(size, 12345u);
    EXPECT_NE(strstr(error, "no resource 1 of type \"_ZQFM\""), nullptr) << error;
    // The message is cut to the buffer and stays terminated.
    char shortError[8];
    EXPECT_FALSE(ReadModuleFileResource(SAMPLE_MODULE_PATH, "_ZQFM", MAKEINTRESOURCE(1), buffer,
                                        sizeof buffer, &size, shortError, sizeof shortError));
    // Eight bytes hold seven characters and the terminator.
    EXPECT_EQ(strlen(shortError), 7u);
}

TEST(ModuleFile, StringsAndNames) {
    char text[32];
    char error[256] = "";
    ASSERT_TRUE(ReadModuleFileString(SAMPLE_MODULE_PATH, 40, text, sizeof text, error, sizeof error))
        << error;
    EXPECT_STREQ(text, "forty");
    EXPECT_FALSE(ReadModuleFileString(SAMPLE_MODULE_PATH, 41, text, sizeof text, error, sizeof error));
    // The buffer still held "forty" from the successful read, so a failed read has to empty it.
    EXPECT_STREQ(text, "");
    EXPECT_NE(strstr(error, "no string 41"), nullptr) << error;

    char name[16];
    char description[32];
    ASSERT_TRUE(ReadModuleFileNames(SAMPLE_MODULE_PATH, name, sizeof name, description, sizeof description,
                                    error, sizeof error))
        << error;
    EXPECT_STREQ(name, "SAMPLEMOD");
    EXPECT_STREQ(description, "Sample module");
    // "SAMPLEMOD" has nine characters and needs ten bytes with its terminator, so a size of 9 is
    // one too small and the call fails instead of cutting the name.
    EXPECT_FALSE(ReadModuleFileNames(SAMPLE_MODULE_PATH, name, 9, description, sizeof description, error,
                                     sizeof error));
    EXPECT_FALSE(ReadModuleFileNames(SAMPLE_BARE_MODULE_PATH, name, sizeof name, description,
                                     sizeof description, error, sizeof error));
    EXPECT_NE(strstr(error, "has no name tables"), nullptr) << error;
}

// Where a module file's headers and sections lie, read with the system's ELF records.
struct ElfLayout {
    Elf64_Ehdr header;
    // Zero stands for "not found": offset 0 belongs to the ELF header, so no section header can
    // lie there.
    size_t rsrcHeaderOffset = 0; // of the .rsrc section's header in the file
    // Filled in together with rsrcHeaderOffset, so read it only when that is not zero.
    Elf64_Shdr rsrc;
};

// Follows the file's own offsets without bounds checks, so it needs an intact file. The corruption
// test therefore runs it on the original bytes before any damage is done.
ElfLayout Locate(const std::vector<uint8_t>& file) {
    ElfLayout layout;
    memcpy(&layout.header, file.data(), sizeof layout.header);
    Elf64_Shdr names;
    // e_shstrndx is the index of the section header that describes the name table; times the
    // header size, plus e_shoff, it gives that header's place in the file.
    memcpy(&names, file.data() + layout.header.e_shoff + layout.header.e_shstrndx * sizeof(Elf64_Shdr),
           sizeof names);
    for (size_t i = 0; i < layout.header.e_shnum; ++i) {
        size_t at = layout.header.e_shoff + i * sizeof(Elf64_Shdr);
        Elf64_Shdr section;
        memcpy(&section, file.data() + at, sizeof section);
        // sh_name is an offset into the name table's contents, so the table's own file offset has
        // to be added to reach the text.
        if (strcmp(reinterpret_cast<const char*>(file.data() + names.sh_offset + section.sh_name), ".rsrc") ==
            0) {
            layout.rsrcHeaderOffset = at;
            layout.rsrc = section;
        }
    }
    return layout;
}

// The caller spells out T because it sets how many bytes are overwritten: Poke<Elf64_Half> with
// ET_EXEC changes two bytes, although the constant is an int. The offset plus that width must lie
// inside the file. memcpy avoids any need for alignment.
template <typename T> void Poke(std::vector<uint8_t>& file, size_t offset, T value) {
    memcpy(file.data() + offset, &value, sizeof value);
}

// Runs one damaged file through both ways in. The reader's message must hold the path and the
// reason, and the loader must fail with the same message word for word, so the two cannot drift
// apart in what they report.
void ExpectRefused(const std::string& path, const char* reason) {
    char error[512] = "";
    uint8_t buffer[64];
    DWORD size = 0;
    EXPECT_FALSE(ReadModuleFileResource(path.c_str(), "DATA", MAKEINTRESOURCE(7), buffer, sizeof buffer,
                                        &size, error, sizeof error));
    EXPECT_NE(strstr(error, path.c_str()), nullptr) << error;
    EXPECT_NE(strstr(error, reason), nullptr) << "wanted \"" << reason << "\" in: " << error;

    EXPECT_EQ(LoadLibrary(path.c_str()), LOADERR_INVALID_FORMAT);
    char loadError[512];
    GetLoadLibraryError(loadError, sizeof loadError);
    EXPECT_STREQ(loadError, error);
}

TEST(ModuleFile, CorruptHeadersAndSectionsAreRefusedWithTheirReason) {
    const std::vector<uint8_t> original = ReadFile(SAMPLE_MODULE_PATH);
    ASSERT_GT(original.size(), sizeof(Elf64_Ehdr));
    const ElfLayout layout = Locate(original);
    // Without this check a missing .rsrc section would leave offset 0, and the section cases below
    // would patch the ELF header instead.
    ASSERT_NE(layout.rsrcHeaderOffset, 0u);

    struct Corruption {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers; what they need
        // to know about the file reaches them through the layout argument.
        void (*apply)(std::vector<uint8_t>&, const ElfLayout&);
        const char* reason;
    };
    const Corruption corruptions[] = {
        {"empty", [](std::vector<uint8_t>& f, const ElfLayout&) { f.clear(); },
         "too short for an ELF header"},
        {"short", [](std::vector<uint8_t>& f, const ElfLayout&) { f.resize(20); },
         "too short for an ELF header"},
        {"magic", [](std::vector<uint8_t>& f, const ElfLayout&) { f[1] = 'X'; }, "not an ELF file"},
        {"class", [](std::vector<uint8_t>& f, const ElfLayout&) { f[EI_CLASS] = ELFCLASS32; },
         "not a 64-bit"},
        {"type", [](std::vector<uint8_t>& f, const ElfLayout&) { Poke<Elf64_Half>(f, 16, ET_EXEC); },
         "not a shared object"},
        {"entry size",
         [](std::vector<uint8_t>& f, const ElfLayout&) {
             Poke<Elf64_Half>(f, offsetof(Elf64_Ehdr, e_shentsize), 10);
         },
         "section header size 10"},
        {"header offset",
         [](std::vector<uint8_t>& f, const ElfLayout&) {
             // This leaves 8 bytes after the offset, fewer than the 64 that a single Elf64_Shdr
             // takes.
             Poke<Elf64_Off>(f, offsetof(Elf64_Ehdr, e_shoff), f.size() - 8);
         },
         "section headers lie beyond the end of the file"},
        {"header count",
         [](std::vector<uint8_t>& f, const ElfLayout&) {
             // 0xFEFF is 65279, the count the message quotes. It is just below SHN_LORESERVE
             // (0xFF00), so it is still an ordinary count.
             Poke<Elf64_Half>(f, offsetof(Elf64_Ehdr, e_shnum), 0xFEFF);
         },
         "section count 65279 does not fit the file"},
        {"names index",
         [](std::vector<uint8_t>& f, const ElfLayout&) {
             Poke<Elf64_Half>(f, offsetof(Elf64_Ehdr, e_shstrndx), 999);
         },
         "section name table index 999 is out of range"},
        {"cut headers", [](std::vector<uint8_t>& f, const ElfLayout&) { f.pop_back(); },
         "section headers lie beyond the end of the file"},
        {"section past end",
         [](std::vector<uint8_t>& f, const ElfLayout& l) {
             // The size stays as it was, so a section now starting 4 bytes before the end must
             // overrun it; the first resource's header alone is longer than that.
             Poke<Elf64_Off>(f, l.rsrcHeaderOffset + offsetof(Elf64_Shdr, sh_offset), f.size() - 4);
         },
         "section .rsrc runs past the end of the file"},
        {"section huge",
         [](std::vector<uint8_t>& f, const ElfLayout& l) {
             // With all bits set, offset plus size wraps round to offset minus one, which a check
             // that merely added the two would accept.
             Poke<Elf64_Xword>(f, l.rsrcHeaderOffset + offsetof(Elf64_Shdr, sh_size), ~0ull);
         },
         "section .rsrc claims"},
        {"section name",
         [](std::vector<uint8_t>& f, const ElfLayout& l) {
             Poke<Elf64_Word>(f, l.rsrcHeaderOffset + offsetof(Elf64_Shdr, sh_name), 0x7FFFFFFF);
         },
         "a section name lies outside the section name table"},
        {"resource size",
         [](std::vector<uint8_t>& f, const ElfLayout& l) {
             // The first resource, "DATA" 7: 5 bytes of type, 3 of name, 2 of flags, then its size.
             Poke<uint32_t>(f, l.rsrc.sh_offset + 10, 0xFFFFFFF0);
         },
         "resources (.rsrc): resource 7 of type \"DATA\" claims 4294967280 bytes"},
    };
    for (const Corruption& corruption : corruptions) {
        SCOPED_TRACE(corruption.what);
        // Starting from the original again keeps the damage of one case out of the next, and keeps
        // the offsets in layout valid.
        std::vector<uint8_t> file = original;
        corruption.apply(file, layout);
        const std::string path = ScratchPath(corruption.what);
        WriteFile(path, file);
        ExpectRefused(path, corruption.reason);
    }
}

TEST(ModuleFile, EveryTruncationIsRefused) {
    const std::vector<uint8_t> original = ReadFile(SAMPLE_MODULE_PATH);
    const std::string path = ScratchPath("cut");
    // The section headers lie at the end, so every proper prefix lacks some of them.
    for (size_t length = 0; length < original.size(); length += 1 + length / 4) {
        // The lengths run 0, 1, 2, 3, 4, 6, 8, 11, 14 and so on: close together within the ELF
        // header, then in steps of about a quarter, so that a large file does not need a round per
        // byte.
        SCOPED_TRACE(length);
        WriteFile(path, std::vector<uint8_t>(original.begin(), original.begin() + length));
        char error[512] = "";
        DWORD size = 0;
        uint8_t buffer[16];
        EXPECT_FALSE(ReadModuleFileResource(path.c_str(), "DATA", MAKEINTRESOURCE(7), buffer, sizeof buffer,
                                            &size, error, sizeof error));
        EXPECT_NE(strstr(error, path.c_str()), nullptr) << error;
        EXPECT_EQ(LoadLibrary(path.c_str()), LOADERR_INVALID_FORMAT);
    }
}

} // namespace
