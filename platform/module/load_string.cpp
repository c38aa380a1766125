// Placeholder until module resources can be read: no string is found.
#include "platform/user.h"

extern "C" int16_t LoadString(HINSTANCE, UINT, char* buffer, int16_t bufferSize) {
    if (buffer != nullptr && bufferSize > 0)
        buffer[0] = '\0';
    return 0;
}
