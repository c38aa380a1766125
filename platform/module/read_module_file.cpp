// Reading resources, strings and names from a module file without loading it.
#include "platform/copy_text.h"
#include "platform/module.h"
#include "platform/module/module_file.h"
#include <cstring>

namespace {

// Answers FALSE so that a caller can pass on the message and end with one return statement. A
// message longer than errorBytes is cut to fit.
BOOL Fail(const std::string& message, char* error, int32_t errorBytes) {
    CopyTruncated(message, error, errorBytes);
    return FALSE;
}

std::string DescribeName(LPCSTR name) {
    // Null has to be caught first: its upper bits are zero too, so IS_INTRESOURCE would accept it
    // and the message would show ordinal 0.
    if (name == nullptr)
        return "(none)";
    if (IS_INTRESOURCE(name))
        return std::to_string(reinterpret_cast<uintptr_t>(name));
    return "\"" + std::string(name) + "\"";
}

// Copies into a buffer of `bytes` bytes; false when it does not fit with its terminator.
bool CopyText(const std::string& text, char* buffer, int32_t bytes) {
    // The length must stay below bytes to leave room for the terminator: an 8-character text needs
    // a buffer of 9. On failure nothing is written.
    if (buffer == nullptr || bytes <= 0 || text.size() >= static_cast<size_t>(bytes))
        return false;
    memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

extern "C" BOOL ReadModuleFileResource(const char* path, LPCSTR type, LPCSTR name, void* buffer,
                                       DWORD bufferSize, DWORD* size, char* error, int32_t errorBytes) {
    ModuleFile file;
    std::string message;
    if (ReadModuleFile(path, &file, &message) != 0)
        return Fail(message, error, errorBytes);
    int index = FindResEntry(file.resources, type, name);
    if (index < 0)
        return Fail(std::string(path) + ": no resource " + DescribeName(name) + " of type " +
                        DescribeName(type),
                    error, errorBytes);
    const ResEntry& entry = file.resources.entries[index];
    // The size is reported before the buffer is checked. A caller can therefore pass a null buffer
    // with size 0, get FALSE with the size filled in, then allocate and call again. It is left
    // untouched when the file cannot be read or the resource is not found.
    if (size != nullptr)
        *size = entry.size;
    if (entry.size > bufferSize || (buffer == nullptr && entry.size > 0))
        return Fail(std::string(path) + ": resource " + DescribeName(name) + " is " +
                        std::to_string(entry.size) + " bytes, buffer too small (" +
                        std::to_string(bufferSize) + ")",
                    error, errorBytes);
    // An empty resource succeeds even with a null buffer, which must not reach memcpy.
    if (entry.size > 0)
        memcpy(buffer, file.resources.image.data() + entry.offset, entry.size);
    return TRUE;
}

extern "C" BOOL ReadModuleFileString(const char* path, UINT id, char* buffer, int16_t bufferSize, char* error,
                                     int32_t errorBytes) {
    ModuleFile file;
    std::string message;
    if (ReadModuleFile(path, &file, &message) != 0)
        return Fail(message, error, errorBytes);
    std::string text;
    if (!FindResString(file.resources, id, &text)) {
        // A missing string leaves an empty text in the buffer, whereas a file that cannot be read
        // leaves the buffer untouched. A string that is too long is cut and still counts as
        // success.
        CopyResString("", buffer, bufferSize);
        return Fail(std::string(path) + ": no string " + std::to_string(id), error, errorBytes);
    }
    CopyResString(text, buffer, bufferSize);
    return TRUE;
}

extern "C" BOOL ReadModuleFileNames(const char* path, char* moduleName, int32_t moduleNameBytes,
                                    char* description, int32_t descriptionBytes, char* error,
                                    int32_t errorBytes) {
    ModuleFile file;
    std::string message;
    if (ReadModuleFile(path, &file, &message) != 0)
        return Fail(message, error, errorBytes);
    if (!file.hasNames)
        return Fail(std::string(path) + ": has no name tables (.modnames)", error, errorBytes);
    // Unlike strings, names are refused rather than cut. The module name is copied first, so it
    // may already be in its buffer when the description does not fit; the buffers count only when
    // the answer is TRUE.
    if (!CopyText(file.names.moduleName, moduleName, moduleNameBytes) ||
        !CopyText(file.names.description, description, descriptionBytes))
        return Fail(std::string(path) + ": buffer too small for the module name or description", error,
                    errorBytes);
    return TRUE;
}
