// The metadata JPEG carries, through libjpeg's own marker interfaces: the ICC profile in
// APP2 markers, EXIF and XMP in APP1, comments in COM and the density in the JFIF marker.
#pragma once
#include "lumograph/image/image_metadata.h"
#include <cstdio>
#include <jpeglib.h>

// Before jpeg_read_header: keep the markers that carry metadata.
void KeepJpegMetadataMarkers(j_decompress_ptr info);
// After jpeg_read_header.
void ReadJpegMetadata(j_decompress_ptr info, ImageMetadata& metadata);
// After jpeg_set_defaults, before jpeg_start_compress: the JFIF density.
void SetJpegDensity(j_compress_ptr info, const ImageMetadata& metadata);
// After jpeg_start_compress, before the first row.
void WriteJpegMetadata(j_compress_ptr info, const ImageMetadata& metadata);
