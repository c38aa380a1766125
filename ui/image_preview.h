// The image preview: a reduced picture of the selection, distorted with the dialog's
// current amount and mode, resampled and drawn by the host inside a black frame at the
// IDC_IMAGE_PREVIEW place.
#pragma once
#include "platform/types.h"

// On every WM_PAINT of the dialog: sizes the preview to its area and frames its place.
void PaintPreviewFrame(HWND dialog);
// Computes and draws the picture; gives up, leaving the former picture, as soon as a
// key press or a mouse button waits.
void RenderImagePreview(HWND dialog);
