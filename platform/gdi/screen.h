// The screen as a surface for window DCs: the display's framebuffer, or a test's own
// pixels while GdiUseTestScreen has set them.
#pragma once
#include "platform/gdi/surface.h"

Surface GdiScreenSurface();
