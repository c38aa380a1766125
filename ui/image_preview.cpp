// Placeholder until the image preview is built.
#include "ui/image_preview.h"

void PaintPreviewFrame(HWND) {}
void RenderImagePreview(HWND) {}
