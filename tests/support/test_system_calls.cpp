// Recording stand-ins for the system's MessageBox, LoadString and DialogBox. Defined in
// the test executable, they take the place of the platform's for every caller linked
// into it; strings and dialogs go on to the platform's own unless a test fakes them.
#include "platform/user.h"
#include "tests/support/test_host.h"
#include <cstring>
#include <dlfcn.h>

SystemCallLog& TestSystemCalls() {
    static SystemCallLog log;
    return log;
}

namespace {
template <typename Function> Function PlatformFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    TestSystemCalls().messageBoxes.push_back(
        {owner, text != nullptr ? text : "", caption != nullptr ? caption : "", type});
    return IDOK;
}

extern "C" int16_t LoadString(HINSTANCE instance, UINT id, char* buffer, int16_t bufferSize) {
    SystemCallLog& log = TestSystemCalls();
    log.loadStrings.push_back({instance, id, bufferSize});
    auto fake = log.fakeStrings.find(id);
    if (fake == log.fakeStrings.end()) {
        auto platformLoadString =
            PlatformFunction<int16_t (*)(HINSTANCE, UINT, char*, int16_t)>("LoadString");
        return platformLoadString(instance, id, buffer, bufferSize);
    }
    if (buffer == nullptr || bufferSize <= 0)
        return 0;
    size_t length = fake->second.size();
    if (length > static_cast<size_t>(bufferSize - 1))
        length = static_cast<size_t>(bufferSize - 1);
    std::memcpy(buffer, fake->second.data(), length);
    buffer[length] = '\0';
    return static_cast<int16_t>(length);
}

extern "C" int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc) {
    SystemCallLog& log = TestSystemCalls();
    log.dialogBoxes.push_back({instance, reinterpret_cast<uintptr_t>(templateName), owner, dialogProc});
    if (log.dialogBoxAnswer.has_value())
        return *log.dialogBoxAnswer;
    auto platformDialogBox = PlatformFunction<int16_t (*)(HINSTANCE, LPCSTR, HWND, DLGPROC)>("DialogBox");
    return platformDialogBox(instance, templateName, owner, dialogProc);
}
