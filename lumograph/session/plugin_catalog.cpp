/*
 * Builds menu listings from a folder: FindPlugins gathers candidate paths and lets
 * ReadPluginListing decide which are filters, simply by whether it succeeds. That function asks
 * for one resource after another and stops at the first failure, so a listing comes back complete
 * or not at all. ReadPluginTitle stands apart and takes its text from the about box dialog. The
 * functions share no state.
 */
#include "lumograph/session/plugin_catalog.h"
#include "host/protocol/plugin_codes.h"
#include "platform/dialog_template.h"
#include "platform/module.h"
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {
constexpr size_t RESOURCE_BYTES = 64;

// A resource whose text starts after a 16-bit prefix, as PIMI and _ZQFM do.
Outcome<std::string> ReadPrefixedText(const std::string& path, const char* type) {
    uint8_t data[RESOURCE_BYTES] = {};
    DWORD size = 0;
    char error[256] = "";
    if (!ReadModuleFileResource(path.c_str(), type, MAKEINTRESOURCE(1), data, sizeof data, &size, error,
                                sizeof error))
        return Failure(FailureKind::NO_PLUGIN,
                       std::string(error[0] ? error : "no resource") + " (" + type + " 1)");
    // Three bytes are the least that hold the prefix and one byte of text; the check also keeps
    // the subtraction below from wrapping.
    if (size < 3)
        return Failure(FailureKind::NO_PLUGIN, path + ": " + type + " 1 is too short");
    const char* text = reinterpret_cast<const char*>(data + 2);
    // The text ends at its NUL or at the end of the bytes held, so a missing terminator does no
    // harm: a size of 100 is cut to 64, leaving at most 62 characters.
    return std::string(text, strnlen(text, std::min<size_t>(size, sizeof data) - 2));
}
} // namespace

Outcome<PluginListing> ReadPluginListing(const std::string& path) {
    PluginListing listing;
    listing.path = path;
    Outcome<std::string> category = ReadPrefixedText(path, "PIMI");
    if (!category.ok())
        return category.failure();
    Outcome<std::string> menuText = ReadPrefixedText(path, "_ZQFM");
    if (!menuText.ok())
        return menuText.failure();
    uint8_t flags[RESOURCE_BYTES];
    DWORD size = 0;
    char error[256] = "";
    // Only the presence of this resource matters: its bytes are read into flags but go no further.
    if (!ReadModuleFileResource(path.c_str(), "FLTD", MAKEINTRESOURCE(1), flags, sizeof flags, &size, error,
                                sizeof error))
        return Failure(FailureKind::NO_PLUGIN, std::string(error) + " (FLTD 1)");
    char moduleName[64] = "", description[256] = "";
    if (!ReadModuleFileNames(path.c_str(), moduleName, sizeof moduleName, description, sizeof description,
                             error, sizeof error))
        return Failure(FailureKind::NO_PLUGIN, error);
    listing.category = category.value();
    listing.menuText = menuText.value();
    listing.moduleName = moduleName;
    listing.description = description;
    return listing;
}

Outcome<std::string> ReadPluginTitle(const std::string& path) {
    std::vector<uint8_t> bytes(4096);
    DWORD size = 0;
    char error[256] = "";
    if (!ReadModuleFileResource(path.c_str(), RT_DIALOG, MAKEINTRESOURCE(IDD_ABOUT), bytes.data(),
                                static_cast<DWORD>(bytes.size()), &size, error, sizeof error))
        return Failure(FailureKind::NO_PLUGIN, std::string(error[0] ? error : "no about box") + " (dialog " +
                                                   std::to_string(IDD_ABOUT) + ")");
    DialogTemplate about;
    // The size is capped at the buffer's, so the parser is not told of bytes beyond it.
    DialogTemplateStatus status =
        ParseDialogTemplate(bytes.data(), std::min<DWORD>(size, static_cast<DWORD>(bytes.size())), &about);
    if (status != DLGTPL_OK)
        return Failure(FailureKind::NO_PLUGIN,
                       path + ": the about box is " + DialogTemplateStatusText(status));
    // The order of items in the template decides. Static items with an ordinal in place of text,
    // or with empty text, are passed over.
    for (const DialogItemTemplate& item : about.items)
        if (item.predefinedClass == DLGCLASS_STATIC && !item.textIsOrdinal && !item.text.empty())
            return item.text;
    return Failure(FailureKind::NO_PLUGIN, path + ": the about box has no text");
}

Outcome<std::vector<PluginListing>> FindPlugins(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return Failure(FailureKind::NO_INPUT,
                       folder + ": cannot read the folder (" + std::strerror(errno) + ")");
    std::vector<std::string> paths;
    while (dirent* entry = readdir(dir)) {
        std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + entry->d_name;
        struct stat info;
        // stat follows symbolic links, so a link to a regular file counts. Names starting with a
        // dot, the folder's own . and .. among them, are left out.
        if (entry->d_name[0] != '.' && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            paths.push_back(path);
    }
    closedir(dir);
    // readdir promises no order, so sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    std::vector<PluginListing> listings;
    for (const std::string& path : paths) {
        // A file that fails is dropped along with its reason, so a folder without filters yields
        // an empty list, not a failure.
        Outcome<PluginListing> listing = ReadPluginListing(path);
        if (listing.ok())
            listings.push_back(listing.value());
    }
    return listings;
}
