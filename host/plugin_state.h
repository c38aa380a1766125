// The plug-in's one module-wide state record, shared by the entry point, the run's
// steps, the engine and the dialog. Every field is zero when the library is loaded and
// nothing resets it between runs; the entry point resets only resultCode and paramBlock.
#pragma once
#include "host/protocol/service_records.h"
#include "platform/types.h"
#include <cstdint>

struct PluginState {
    // Host protocol and run control.
    HINSTANCE instanceHandle; // load-time initialisation
    FARPTR paramBlock;        // the FilterParamBlock (or AboutRecord) of the current call
    int16_t resultCode;       // what the entry point hands back
    uint8_t dialogRequested;  // the parameters dialog is due on the next continue call
    FARPTR coordBuffer;       // the run's coordinate buffer, or null

    // Geometry of the run (prepare, start, profile table builder).
    int32_t areaWidth;
    int32_t areaHeight;
    int16_t halfWidth;
    int16_t halfHeight;
    int32_t widthPerHeight; // Fixed
    int32_t heightPerWidth; // Fixed
    int32_t tileWidth;
    int32_t tileHeight;
    int16_t profileRadius;
    int32_t totalPixels;
    int32_t donePixels;
    int16_t resampleParam;
    int16_t currentAmount;

    // Shared by the dialog and its previews.
    int16_t currentMode;
    int16_t previewChannels;
    HBITMAP gridBitmap;
    HDC gridMemoryDC;
};

extern PluginState pluginState;

// Resolves the current call's parameter block (a fault if it is not in far memory).
FilterParamBlock& CurrentParamBlock();
// The FilterSettings record reached through the block's settings handle (handle ->
// inner pointer -> record); the settings block must exist.
FilterSettings& CurrentSettings();
// The same, or null when the handle or the block's inner pointer is null.
FilterSettings* FindCurrentSettings();
