// LoadLibrary, FreeLibrary, GetProcAddress, resources and strings of loaded sample modules.
#include "platform/dialog_template.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/user.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Loads the sample modules for real and checks handles, reference counts, symbol lookup, strings,
// resources and the loader's error text. LoadedSample ties a load to a scope, which matters
// because loaded modules are shared by the whole process: one left behind by a test would still
// answer GetModuleHandle in the next. Proc turns an exported name into a typed function pointer,
// through which the tests ask the module what it saw while loading. LoadedBytes takes a resource
// through the find, load, lock and free sequence and returns a copy.
std::string LastLoadError() {
    char text[512];
    GetLoadLibraryError(text, sizeof text);
    return text;
}

// Nothing checks the signature the caller gives, so it must match the module's function. The tests
// call the result at once, so the name has to be one the module exports.
template <typename Function> Function Proc(HINSTANCE instance, LPCSTR name) {
    return reinterpret_cast<Function>(GetProcAddress(instance, name));
}

// A loaded sample module, freed at the end of the test.
class LoadedSample {
  public:
    // A failed load does not throw. The error code ends up in instance, so a test must compare it
    // with HINSTANCE_ERROR before using it.
    explicit LoadedSample(const char* path = SAMPLE_MODULE_PATH) : instance(LoadLibrary(path)) {}
    ~LoadedSample() {
        // Values below HINSTANCE_ERROR are error codes and not handles, so there is nothing to
        // free.
        if (instance >= HINSTANCE_ERROR)
            FreeLibrary(instance);
    }
    const HINSTANCE instance;
};

TEST(ModuleLoader, LibMainGetsTheNewHandleAndCanAlreadyReadItsStrings) {
    LoadedSample sample;
    ASSERT_GE(sample.instance, HINSTANCE_ERROR) << LastLoadError();
    EXPECT_EQ(LastLoadError(), "");
    EXPECT_EQ(Proc<HINSTANCE (*)()>(sample.instance, "SAMPLEINSTANCE")(), sample.instance);
    // The data segment handed to LibMain is the same value as the instance handle.
    EXPECT_EQ(Proc<WORD (*)()>(sample.instance, "SAMPLEDATASEGMENT")(), sample.instance);
    // The module read this string while it was loading, so its resources must already be reachable
    // through the new handle when LibMain runs.
    EXPECT_STREQ(Proc<const char* (*)()>(sample.instance, "SAMPLESTRINGATLOAD")(), "first");
}

TEST(ModuleLoader, ProceduresByNameAndByOrdinal) {
    LoadedSample sample;
    ASSERT_GE(sample.instance, HINSTANCE_ERROR) << LastLoadError();
    void* byName = GetProcAddress(sample.instance, "SAMPLEINSTANCE");
    ASSERT_NE(byName, nullptr);
    struct Case {
        // Holds either a pointer to a name or, through MAKEINTRESOURCE, a small ordinal in place
        // of the pointer.
        LPCSTR name;
        void* expected;
    };
    const Case cases[] = {
        {MAKEINTRESOURCE(1), byName},   {MAKEINTRESOURCE(4), GetProcAddress(sample.instance, "WEP")},
        {MAKEINTRESOURCE(9), nullptr},  // in the name table, but the module defines no such symbol
        {MAKEINTRESOURCE(77), nullptr}, // no such ordinal
        {"LoadString", nullptr},        // defined by a library the module links, not by the module
        {"NOSUCHNAME", nullptr},        {"sampleinstance", nullptr}, // names are exact
    };
    // A failure prints ordinals as numbers, because streaming one as text would follow the small
    // value as an address.
    for (const Case& c : cases)
        EXPECT_EQ(GetProcAddress(sample.instance, c.name), c.expected)
            << (IS_INTRESOURCE(c.name) ? std::to_string(reinterpret_cast<uintptr_t>(c.name)) : c.name);
    // The table compares ordinal 4 with the lookup of "WEP"; had both been null, that case would
    // have passed, so this rules it out.
    EXPECT_NE(GetProcAddress(sample.instance, MAKEINTRESOURCE(4)), nullptr);
    EXPECT_EQ(GetProcAddress(0, "SAMPLEINSTANCE"), nullptr);
    EXPECT_EQ(GetProcAddress(sample.instance, nullptr), nullptr);
}

TEST(ModuleLoader, ASecondLoadSharesTheModuleAndOnlyTheLastFreeRunsWep) {
    // The module writes here when WEP runs: a call count first, then the exit type. It keeps the
    // pointer, so the array has to outlive the last FreeLibrary.
    int wepRecord[2] = {0, -1};
    HINSTANCE first = LoadLibrary(SAMPLE_MODULE_PATH);
    ASSERT_GE(first, HINSTANCE_ERROR) << LastLoadError();
    Proc<void (*)(int*)>(first, "SAMPLERECORDWEP")(wepRecord);

    // Another spelling of the same file is the same module.
    std::string otherSpelling = std::string(SAMPLE_MODULE_PATH);
    // Inserting "/." at the last slash turns "dir/mod.so" into "dir/./mod.so", a different string
    // for the same file.
    otherSpelling.insert(otherSpelling.rfind('/'), "/.");
    HINSTANCE second = LoadLibrary(otherSpelling.c_str());
    EXPECT_EQ(second, first);

    // Two loads were counted, so this one brings the count down to 1: WEP must not run yet and the
    // module can still be found by name.
    FreeLibrary(first);
    EXPECT_EQ(wepRecord[0], 0);
    EXPECT_EQ(GetModuleHandle("SAMPLEMOD"), first);

    FreeLibrary(second);
    EXPECT_EQ(wepRecord[0], 1);
    EXPECT_EQ(wepRecord[1], WEP_FREE_DLL);
    EXPECT_EQ(GetModuleHandle("SAMPLEMOD"), 0);
    EXPECT_EQ(GetProcAddress(first, "SAMPLEINSTANCE"), nullptr);
    char buffer[8] = "stale";
    // A handle that is gone yields length 0, and the old text in the buffer is replaced by an
    // empty string.
    EXPECT_EQ(LoadString(first, 1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    // Freeing a handle that is gone changes nothing; a reload gets a handle of its own.
    FreeLibrary(first);
    EXPECT_EQ(wepRecord[0], 1);
    LoadedSample reloaded;
    ASSERT_GE(reloaded.instance, HINSTANCE_ERROR);
    // The old number is not handed out again here, so a stale copy of it does not reach the
    // reloaded module.
    EXPECT_NE(reloaded.instance, first);
}

TEST(ModuleLoader, FailingInitialisationUnloadsAndNamesTheFile) {
    HINSTANCE result = LoadLibrary(SAMPLE_FAILING_MODULE_PATH);
    EXPECT_EQ(result, LOADERR_INVALID_MODULE);
    std::string error = LastLoadError();
    EXPECT_NE(error.find(SAMPLE_FAILING_MODULE_PATH), std::string::npos) << error;
    EXPECT_NE(error.find("LibMain"), std::string::npos) << error;
    EXPECT_EQ(GetModuleHandle("SAMPLEMOD"), 0);
}

TEST(ModuleLoader, FilesThatCannotBeLoadedAnswerTheirCode) {
    // Uses a regular file as if it were a directory, which the system reports differently from a
    // missing file. The string must outlive the table below, which keeps its c_str().
    const std::string throughAFile = std::string(SAMPLE_MODULE_PATH) + "/inner.so";
    struct Case {
        const char* path;
        HINSTANCE code;
        const char* reason;
    };
    const Case cases[] = {
        {SCRATCH_DIR "/no-such-module.so", LOADERR_FILE_NOT_FOUND, "No such file"},
        {throughAFile.c_str(), LOADERR_PATH_NOT_FOUND, "Not a directory"},
        {SCRATCH_DIR, LOADERR_INVALID_FORMAT, "not a regular file"},
        {"", LOADERR_FILE_NOT_FOUND, "no module file named"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadLibrary(c.path), c.code) << c.path;
        std::string error = LastLoadError();
        // An empty path is found in any string, so for that case the reason checked next is what
        // counts.
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(LoadLibrary(nullptr), LOADERR_FILE_NOT_FOUND);
}

TEST(ModuleLoader, TheErrorTextIsCutToTheBufferButItsLengthIsWhole) {
    ASSERT_EQ(LoadLibrary(SCRATCH_DIR "/absent.so"), LOADERR_FILE_NOT_FOUND);
    const std::string whole = LastLoadError();
    char cut[6] = "#####";
    // The result is the length of the whole message, not of the part that fitted, so a caller can
    // tell that it was cut and how large a buffer it needs. Here six bytes hold five characters
    // and the terminator.
    EXPECT_EQ(GetLoadLibraryError(cut, sizeof cut), static_cast<int32_t>(whole.size()));
    EXPECT_EQ(std::string(cut), whole.substr(0, 5));
    // A null buffer of size 0 just asks for the length.
    EXPECT_EQ(GetLoadLibraryError(nullptr, 0), static_cast<int32_t>(whole.size()));

    LoadedSample sample;
    ASSERT_GE(sample.instance, HINSTANCE_ERROR);
    EXPECT_EQ(GetLoadLibraryError(cut, sizeof cut), 0); // a success clears it
}

TEST(ModuleLoader, ModuleHandleByNameAndFileNameByHandle) {
    LoadedSample sample;
    ASSERT_GE(sample.instance, HINSTANCE_ERROR) << LastLoadError();
    EXPECT_EQ(GetModuleHandle("SAMPLEMOD"), sample.instance);
    // Module names match regardless of case, but as a whole: the prefix "SAMPLE" on the next line
    // finds nothing.
    EXPECT_EQ(GetModuleHandle("samplemod"), sample.instance);
    EXPECT_EQ(GetModuleHandle("SAMPLE"), 0);
    EXPECT_EQ(GetModuleHandle(nullptr), 0);

    char path[4096];
    int16_t length = GetModuleFileName(sample.instance, path, sizeof path);
    char canonical[4096];
    // The loader reports the resolved path, so the expected value goes through realpath too; the
    // build may pass a path with links or dots in it.
    ASSERT_NE(realpath(SAMPLE_MODULE_PATH, canonical), nullptr);
    EXPECT_EQ(length, static_cast<int16_t>(strlen(canonical)));
    EXPECT_STREQ(path, canonical);
    EXPECT_EQ(GetModuleFileName(0, path, sizeof path), 0);
}

TEST(ModuleLoader, StringsOfALoadedModule) {
    LoadedSample sample;
    ASSERT_GE(sample.instance, HINSTANCE_ERROR) << LastLoadError();
    struct Case {
        UINT id;
        int16_t bufferSize;
        int16_t length;
        const char* text;
    };
    // The fourth case has room for three characters and the terminator, so "second" is cut to
    // "sec" and the length returned is 3. Strings are stored in blocks of sixteen: 3 shares a
    // block with 1 and 2, while 17 and 9999 fall into others, and a string that is not there reads
    // as empty with length 0.
    const Case cases[] = {
        {1, 32, 5, "first"}, {2, 32, 6, "second"}, {40, 32, 5, "forty"}, {2, 4, 3, "sec"},
        {3, 32, 0, ""},      {17, 32, 0, ""},      {9999, 32, 0, ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        // Filling the buffer first shows that the terminator came from LoadString and was not
        // there by chance.
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(LoadString(sample.instance, c.id, buffer, c.bufferSize), c.length) << c.id;
        EXPECT_STREQ(buffer, c.text) << c.id;
    }
    EXPECT_EQ(LoadString(0, 1, nullptr, 0), 0);
}

// The bytes of a loaded resource, through far memory as a module's caller sees them.
std::vector<uint8_t> LoadedBytes(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    HRSRC resource = FindResource(instance, name, type);
    // A missing resource and an empty one both come back as an empty vector, so callers expect
    // particular bytes or a size.
    if (resource == 0)
        return {};
    DWORD size = SizeofResource(instance, resource);
    HGLOBAL block = LoadResource(instance, resource);
    EXPECT_NE(block, 0);
    FARPTR data = LockResource(block);
    EXPECT_NE(data, 0u);
    const uint8_t* native = static_cast<const uint8_t*>(FarToNative(data, size));
    // The copy has to be made before the block is unlocked and freed, since native points into
    // that block.
    std::vector<uint8_t> bytes(native, native + size);
    GlobalUnlock(block);
    EXPECT_TRUE(FreeResource(block));
    return bytes;
}

TEST(ModuleLoader, ResourcesAreCopiedIntoFarMemory) {
    LoadedSample sample;
    ASSERT_GE(sample.instance, HINSTANCE_ERROR) << LastLoadError();
    EXPECT_EQ(LoadedBytes(sample.instance, MAKEINTRESOURCE(7), "DATA"),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(LoadedBytes(sample.instance, "blob", RT_RCDATA), (std::vector<uint8_t>{0xB1, 0x0B}));
    // "#7" is the text form of ordinal 7, and the type name matches regardless of case, so this
    // finds the same resource as the first lookup.
    EXPECT_EQ(LoadedBytes(sample.instance, "#7", "data").size(), 7u);

    // An empty resource still loads, into a block of its own.
    HRSRC empty = FindResource(sample.instance, MAKEINTRESOURCE(1), "EMPTY");
    // The handle, not the size, tells an empty resource from a missing one: SizeofResource gives 0
    // for the unknown handle 999 below as well.
    ASSERT_NE(empty, 0);
    EXPECT_EQ(SizeofResource(sample.instance, empty), 0u);
    HGLOBAL block = LoadResource(sample.instance, empty);
    EXPECT_NE(block, 0);
    EXPECT_TRUE(FreeResource(block));

    EXPECT_EQ(FindResource(sample.instance, MAKEINTRESOURCE(8), "DATA"), 0);
    EXPECT_EQ(FindResource(sample.instance, MAKEINTRESOURCE(7), RT_DIALOG), 0);
    EXPECT_EQ(FindResource(0, MAKEINTRESOURCE(7), "DATA"), 0);
    EXPECT_EQ(SizeofResource(sample.instance, 999), 0u);
    EXPECT_EQ(LoadResource(sample.instance, 0), 0);
    EXPECT_EQ(LockResource(0), 0u);
    EXPECT_FALSE(FreeResource(0));
}

TEST(ModuleLoader, ADialogTemplateReadsBackThroughFarMemory) {
    LoadedSample sample;
    ASSERT_GE(sample.instance, HINSTANCE_ERROR) << LastLoadError();
    std::vector<uint8_t> bytes = LoadedBytes(sample.instance, MAKEINTRESOURCE(300), RT_DIALOG);
    DialogTemplate dialog;
    ASSERT_EQ(ParseDialogTemplate(bytes.data(), bytes.size(), &dialog), DLGTPL_OK);
    EXPECT_EQ(dialog.caption, "Sample");
    // Stops the test here if the item is missing, as the next line indexes the list.
    ASSERT_EQ(dialog.items.size(), 1u);
    EXPECT_EQ(dialog.items[0].text, "OK");
}

TEST(ModuleLoader, ADataFileServesResourcesButRunsNothing) {
    HINSTANCE data = LoadLibraryEx(SAMPLE_MODULE_PATH, 0, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_GE(data, HINSTANCE_ERROR) << LastLoadError();
    char text[16];
    EXPECT_EQ(LoadString(data, 2, text, sizeof text), 6);
    EXPECT_STREQ(text, "second");
    EXPECT_EQ(LoadedBytes(data, MAKEINTRESOURCE(7), "DATA").size(), 7u);
    EXPECT_EQ(GetProcAddress(data, "SAMPLEINSTANCE"), nullptr);
    // A module opened as a data file is not listed under its module name, so lookups by name do
    // not find it.
    EXPECT_EQ(GetModuleHandle("SAMPLEMOD"), 0);

    // Linking the same file is another module, with its own handle and its own LibMain.
    LoadedSample linked;
    ASSERT_GE(linked.instance, HINSTANCE_ERROR) << LastLoadError();
    EXPECT_NE(linked.instance, data);
    EXPECT_EQ(Proc<HINSTANCE (*)()>(linked.instance, "SAMPLEINSTANCE")(), linked.instance);
    // Opening the data file again gives the same handle and raises its count to 2, which is why
    // two FreeLibrary calls follow.
    EXPECT_EQ(LoadLibraryEx(SAMPLE_MODULE_PATH, 0, LOAD_LIBRARY_AS_DATAFILE), data);

    FreeLibrary(data);
    EXPECT_EQ(LoadString(data, 2, text, sizeof text), 6); // still counted once more
    FreeLibrary(data);
    EXPECT_EQ(LoadString(data, 2, text, sizeof text), 0);
    // The linked module has a count of its own and still serves its strings after the data file is
    // gone.
    EXPECT_EQ(LoadString(linked.instance, 2, text, sizeof text), 6);
    EXPECT_EQ(LoadLibraryEx(SAMPLE_MODULE_PATH, 0, 0x100), LOADERR_INVALID_MODULE);
}

TEST(ModuleLoader, AModuleWithoutResourcesOrNamesStillLoads) {
    LoadedSample bare(SAMPLE_BARE_MODULE_PATH);
    ASSERT_GE(bare.instance, HINSTANCE_ERROR) << LastLoadError();
    EXPECT_EQ(Proc<HINSTANCE (*)()>(bare.instance, "SAMPLEINSTANCE")(), bare.instance);
    // With no string table to read, the module's load-time lookup got an empty string, and loading
    // went on regardless.
    EXPECT_STREQ(Proc<const char* (*)()>(bare.instance, "SAMPLESTRINGATLOAD")(), "");
    // Ordinals are resolved through the name table, which this module lacks; the lookup by name
    // above needs just the symbol.
    EXPECT_EQ(GetProcAddress(bare.instance, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(FindResource(bare.instance, MAKEINTRESOURCE(7), "DATA"), 0);
}

} // namespace
