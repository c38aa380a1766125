// Service 19: draws part of a pixel map into a device context through the drawing
// layer, converting the host's colour models to RGB (gray, gray + alpha and RGBA over
// white, CMYK by its inks). Answers "" on success, else why the request was refused.
#pragma once
#include "host/protocol/service_records.h"
#include <string>

std::string DrawPixelMap(const DrawPixelsRequest& request);
