// A small module for the loader's tests: it records what the loader hands it and what it
// could already reach from LibMain, and records its WEP calls in cells the test gives.
#include "platform/module.h"
#include "platform/user.h"

#ifndef SAMPLE_INIT_RESULT
#define SAMPLE_INIT_RESULT 1
#endif

namespace {
HINSTANCE loadedInstance;
WORD loadedDataSegment;
char stringSeenAtLoad[32];
// Filled by WEP: the number of calls, then the exit type of the last one.
int* wepRecord;
} // namespace

extern "C" int16_t LibMain(HINSTANCE instance, WORD dataSegment, WORD, FARPTR) {
    loadedInstance = instance;
    loadedDataSegment = dataSegment;
    LoadString(instance, 1, stringSeenAtLoad, sizeof stringSeenAtLoad);
    return SAMPLE_INIT_RESULT;
}

extern "C" int16_t WEP(int16_t exitType) {
    if (wepRecord != nullptr) {
        ++wepRecord[0];
        wepRecord[1] = exitType;
    }
    return 1;
}

extern "C" HINSTANCE SAMPLEINSTANCE() {
    return loadedInstance;
}
extern "C" WORD SAMPLEDATASEGMENT() {
    return loadedDataSegment;
}
extern "C" const char* SAMPLESTRINGATLOAD() {
    return stringSeenAtLoad;
}
extern "C" void SAMPLERECORDWEP(int* record) {
    wepRecord = record;
}
