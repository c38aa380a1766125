// The metadata PNG carries, through libpng's own chunk interfaces: iCCP, eXIf, tEXt,
// zTXt and iTXt (XMP is the iTXt chunk "XML:com.adobe.xmp") and pHYs.
#pragma once
#include "lumograph/image/image_metadata.h"
#include <png.h>

// From `info` once the whole file is read (chunks after the pixels included).
void ReadPngMetadata(png_structp png, png_infop info, ImageMetadata& metadata);
// Into `info` before png_write_info.
void SetPngMetadata(png_structp png, png_infop info, const ImageMetadata& metadata);
