// The image preview: a reduced picture of the selection, distorted with the dialog's
// current amount and mode, resampled and drawn by the host inside a black frame at the
// IDC_IMAGE_PREVIEW place.
#pragma once
#include "host/protocol/service_records.h"
#include "platform/types.h"
#include <cstdint>

// The preview's geometry, set at every WM_PAINT and reused by the renderings between:
// one preview pixel for every previewScale x previewScale block of the selection.
extern int16_t previewScale;
extern int16_t previewWidth;
extern int16_t previewHeight;
// The far records handed to the drawing service: the picture's description (its pixel
// pointer is set only while a rendering draws) and the part to draw, all of it.
PixelMapDesc& PreviewPixelMap();
LongRect& PreviewSourceRect();

// On every WM_PAINT of the dialog: sizes the preview to its area and frames its place.
void PaintPreviewFrame(HWND dialog);
// Computes and draws the picture; gives up, leaving the former picture, as soon as a
// key press or a mouse button waits.
void RenderImagePreview(HWND dialog);
