// The host's records as they lie in far memory: byte-exact little-endian layouts with
// alignment 1. Every pointer in them is a 32-bit far pointer (selector:offset).
#pragma once
#include "host/protocol/le_field.h"

// Four signed 16-bit coordinates, top first.
struct HostRect {
    le16 top;
    le16 left;
    le16 bottom;
    le16 right;
};
static_assert(sizeof(HostRect) == 8 && alignof(HostRect) == 1);
static_assert(offsetof(HostRect, top) == 0 && offsetof(HostRect, left) == 2);
static_assert(offsetof(HostRect, bottom) == 4 && offsetof(HostRect, right) == 6);

// Width and height are subtracted in 16 bits, then widened with sign.
inline int32_t HostRectWidth(const HostRect& rect) {
    return static_cast<int16_t>(rect.right.get() - rect.left.get());
}
inline int32_t HostRectHeight(const HostRect& rect) {
    return static_cast<int16_t>(rect.bottom.get() - rect.top.get());
}

// Four signed 32-bit coordinates, top first.
struct LongRect {
    le32 top;
    le32 left;
    le32 bottom;
    le32 right;
};
static_assert(sizeof(LongRect) == 16 && alignof(LongRect) == 1);
static_assert(offsetof(LongRect, top) == 0 && offsetof(LongRect, left) == 4 &&
              offsetof(LongRect, bottom) == 8 && offsetof(LongRect, right) == 12);

// The record the host passes on every call but the about call.
struct FilterParamBlock {
    uint8_t reserved0[4];
    ule32 cancelCheckProc;    // far procedure: uint8_t (void)
    ule32 progressReportProc; // far procedure: void (int32_t done, int32_t total)
    ule32 settingsHandle;     // far pointer to the settings block, null the first time
    uint8_t reserved16[4];
    le16 channelCount;
    HostRect selectionBounds;
    uint8_t reserved30[16];
    le32 memoryRequest;
    HostRect sourceArea;
    le16 sourceFirstChannel;
    le16 sourceLastChannel;
    HostRect targetArea;
    le16 targetFirstChannel;
    le16 targetLastChannel;
    ule32 sourcePixels;
    le32 sourceRowStride;
    ule32 targetPixels;
    le32 targetRowStride;
    uint8_t maskSuppressed;
    uint8_t maskAvailable;
    uint8_t maskFollowUp;
    HostRect maskArea; // at the odd offset 93
    ule32 maskPixels;
    le32 maskRowStride;
    uint8_t reserved109[12];
    ule32 hostDispatch; // far procedure: int16_t (int16_t code, uint32_t cell)
    le16 colorModel;
    uint8_t reserved127[56];
    ule32 hostWindowInfo; // far pointer to a HostWindowInfo
};
static_assert(sizeof(FilterParamBlock) == 187 && alignof(FilterParamBlock) == 1);
static_assert(offsetof(FilterParamBlock, reserved0) == 0);
static_assert(offsetof(FilterParamBlock, cancelCheckProc) == 4);
static_assert(offsetof(FilterParamBlock, progressReportProc) == 8);
static_assert(offsetof(FilterParamBlock, settingsHandle) == 12);
static_assert(offsetof(FilterParamBlock, reserved16) == 16);
static_assert(offsetof(FilterParamBlock, channelCount) == 20);
static_assert(offsetof(FilterParamBlock, selectionBounds) == 22);
static_assert(offsetof(FilterParamBlock, reserved30) == 30);
static_assert(offsetof(FilterParamBlock, memoryRequest) == 46);
static_assert(offsetof(FilterParamBlock, sourceArea) == 50);
static_assert(offsetof(FilterParamBlock, sourceFirstChannel) == 58);
static_assert(offsetof(FilterParamBlock, sourceLastChannel) == 60);
static_assert(offsetof(FilterParamBlock, targetArea) == 62);
static_assert(offsetof(FilterParamBlock, targetFirstChannel) == 70);
static_assert(offsetof(FilterParamBlock, targetLastChannel) == 72);
static_assert(offsetof(FilterParamBlock, sourcePixels) == 74);
static_assert(offsetof(FilterParamBlock, sourceRowStride) == 78);
static_assert(offsetof(FilterParamBlock, targetPixels) == 82);
static_assert(offsetof(FilterParamBlock, targetRowStride) == 86);
static_assert(offsetof(FilterParamBlock, maskSuppressed) == 90);
static_assert(offsetof(FilterParamBlock, maskAvailable) == 91);
static_assert(offsetof(FilterParamBlock, maskFollowUp) == 92);
static_assert(offsetof(FilterParamBlock, maskArea) == 93);
static_assert(offsetof(FilterParamBlock, maskPixels) == 101);
static_assert(offsetof(FilterParamBlock, maskRowStride) == 105);
static_assert(offsetof(FilterParamBlock, reserved109) == 109);
static_assert(offsetof(FilterParamBlock, hostDispatch) == 121);
static_assert(offsetof(FilterParamBlock, colorModel) == 125);
static_assert(offsetof(FilterParamBlock, reserved127) == 127);
static_assert(offsetof(FilterParamBlock, hostWindowInfo) == 183);

// The mask is in use when the host can deliver one and has not suppressed it.
inline bool IsMaskInUse(const FilterParamBlock& block) {
    return block.maskAvailable != 0 && block.maskSuppressed == 0;
}

// Host record of which the plug-in reads only the owner window of its dialogs.
struct HostWindowInfo {
    ule16 parentWindow;
};
static_assert(sizeof(HostWindowInfo) == 2 && alignof(HostWindowInfo) == 1);
static_assert(offsetof(HostWindowInfo, parentWindow) == 0);

// Passed instead of a FilterParamBlock with the about selector.
struct AboutRecord {
    ule32 hostWindowInfo;
    uint8_t reserved4[8];
    ule32 settingsHandle;
};
static_assert(sizeof(AboutRecord) == 16 && alignof(AboutRecord) == 1);
static_assert(offsetof(AboutRecord, hostWindowInfo) == 0 && offsetof(AboutRecord, reserved4) == 4);
static_assert(offsetof(AboutRecord, settingsHandle) == 12);
// The entry point fills the settings cell through the same offset in both records.
static_assert(offsetof(AboutRecord, settingsHandle) == offsetof(FilterParamBlock, settingsHandle));

// The settings block: 12 bytes whose first 4 hold a far pointer to the FilterSettings
// record in the remaining 8. The handle is the far address of the block itself.
struct FilterSettings {
    le16 amount;        // AMOUNT_MIN..AMOUNT_MAX, default AMOUNT_DEFAULT
    le16 mode;          // MODE_NORMAL, MODE_HORIZONTAL or MODE_VERTICAL
    ule32 profileTable; // far pointer to the current ProfileTable, or null
};
static_assert(sizeof(FilterSettings) == 8 && alignof(FilterSettings) == 1);
static_assert(offsetof(FilterSettings, amount) == 0 && offsetof(FilterSettings, mode) == 2 &&
              offsetof(FilterSettings, profileTable) == 4);

struct SettingsBlock {
    ule32 settings; // far pointer to block offset 4
    FilterSettings record;
};
static_assert(sizeof(SettingsBlock) == 12 && alignof(SettingsBlock) == 1);
static_assert(offsetof(SettingsBlock, settings) == 0 && offsetof(SettingsBlock, record) == 4);
