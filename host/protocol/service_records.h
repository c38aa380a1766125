// Argument records of the host's services, packed and little-endian like the
// parameter block. Coordinates arrays hold Fixed values; pointers are far pointers.
#pragma once
#include "host/protocol/filter_param_block.h"

// Service 16: two-dimensional resampling of one channel.
struct ResampleRequest {
    ule32 coords; // (vertical, horizontal) Fixed pair per target sample, row-major
    ule32 source; // channel k of source row 0, column 0
    ule32 target; // channel k of target row 0, column 0
    le16 rows;
    le16 columns;
    le32 sourceRowStep;
    le32 sourceColumnStep;
    le32 targetRowStep;
    le32 targetColumnStep;
    le16 sourceTop;    // always 0
    le16 sourceBottom; // areaHeight
    le16 sourceLeft;   // always 0
    le16 sourceRight;  // areaWidth
    le16 resampleParam;
};
static_assert(sizeof(ResampleRequest) == 42 && alignof(ResampleRequest) == 1);
static_assert(offsetof(ResampleRequest, coords) == 0 && offsetof(ResampleRequest, source) == 4 &&
              offsetof(ResampleRequest, target) == 8);
static_assert(offsetof(ResampleRequest, rows) == 12 && offsetof(ResampleRequest, columns) == 14);
static_assert(offsetof(ResampleRequest, sourceRowStep) == 16 &&
              offsetof(ResampleRequest, sourceColumnStep) == 20);
static_assert(offsetof(ResampleRequest, targetRowStep) == 24 &&
              offsetof(ResampleRequest, targetColumnStep) == 28);
static_assert(offsetof(ResampleRequest, sourceTop) == 32 && offsetof(ResampleRequest, sourceBottom) == 34);
static_assert(offsetof(ResampleRequest, sourceLeft) == 36 && offsetof(ResampleRequest, sourceRight) == 38);
static_assert(offsetof(ResampleRequest, resampleParam) == 40);

// Service 15: row-wise resampling of one channel; one horizontal Fixed per sample,
// target row r taken from source row r.
struct RowResampleRequest {
    ule32 coords;
    ule32 source;
    ule32 target;
    le16 rows;
    le16 columns;
    le32 sourceRowStep;
    le32 sourceColumnStep;
    le32 targetRowStep;
    le32 targetColumnStep;
    le16 sourceLeft;  // always 0
    le16 sourceRight; // areaWidth
    le16 resampleParam;
};
static_assert(sizeof(RowResampleRequest) == 38 && alignof(RowResampleRequest) == 1);
static_assert(offsetof(RowResampleRequest, coords) == 0 && offsetof(RowResampleRequest, source) == 4);
static_assert(offsetof(RowResampleRequest, target) == 8 && offsetof(RowResampleRequest, rows) == 12);
static_assert(offsetof(RowResampleRequest, columns) == 14 &&
              offsetof(RowResampleRequest, sourceRowStep) == 16);
static_assert(offsetof(RowResampleRequest, sourceColumnStep) == 20);
static_assert(offsetof(RowResampleRequest, targetRowStep) == 24);
static_assert(offsetof(RowResampleRequest, targetColumnStep) == 28);
static_assert(offsetof(RowResampleRequest, sourceLeft) == 32 &&
              offsetof(RowResampleRequest, sourceRight) == 34);
static_assert(offsetof(RowResampleRequest, resampleParam) == 36);

// Description of a pixel buffer for the drawing service.
struct PixelMapDesc {
    le32 reserved0;
    le32 reserved4;
    le32 reserved8;
    le32 width;
    le32 height;
    le32 colorModel;
    le32 rowBytes;
    le32 pixelBytes; // bytes from one pixel to the next in a row
    le32 planeBytes; // bytes from one channel to the next in a pixel: 1
    ule32 pixels;
};
static_assert(sizeof(PixelMapDesc) == 40 && alignof(PixelMapDesc) == 1);
static_assert(offsetof(PixelMapDesc, reserved0) == 0 && offsetof(PixelMapDesc, reserved4) == 4);
static_assert(offsetof(PixelMapDesc, reserved8) == 8 && offsetof(PixelMapDesc, width) == 12 &&
              offsetof(PixelMapDesc, height) == 16);
static_assert(offsetof(PixelMapDesc, colorModel) == 20 && offsetof(PixelMapDesc, rowBytes) == 24);
static_assert(offsetof(PixelMapDesc, pixelBytes) == 28 && offsetof(PixelMapDesc, planeBytes) == 32);
static_assert(offsetof(PixelMapDesc, pixels) == 36);

// Service 19: draw part of a pixel map into a device context.
struct DrawPixelsRequest {
    LongRect sourceRect;
    le32 destTop;
    le32 destLeft;
    ule32 pixelMap; // far pointer to a PixelMapDesc
    ule16 deviceContext;
    ule16 reserved30; // always 0
};
static_assert(sizeof(DrawPixelsRequest) == 32 && alignof(DrawPixelsRequest) == 1);
static_assert(offsetof(DrawPixelsRequest, sourceRect) == 0 && offsetof(DrawPixelsRequest, destTop) == 16 &&
              offsetof(DrawPixelsRequest, destLeft) == 20);
static_assert(offsetof(DrawPixelsRequest, pixelMap) == 24 &&
              offsetof(DrawPixelsRequest, deviceContext) == 28);
static_assert(offsetof(DrawPixelsRequest, reserved30) == 30);

// The 4-byte cell whose far address is the second argument of every service call.
struct ServiceCell {
    ule32 value;
};
static_assert(sizeof(ServiceCell) == 4 && alignof(ServiceCell) == 1 && offsetof(ServiceCell, value) == 0);

// C signatures of the host's far procedures, once resolved to native functions.
extern "C" {
typedef int16_t (*HostDispatchProc)(int16_t code, uint32_t cell);
typedef uint8_t (*CancelCheckProc)(void);
typedef void (*ProgressReportProc)(int32_t done, int32_t total);
}
