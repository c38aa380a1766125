// JPEG through libjpeg-turbo: gray, RGB (any YCbCr file) and CMYK. Files written by
// the common desktop tools store CMYK inverted and say so in an APP14 marker; they are
// read into 0 = no ink and written back the same way.
#pragma once
#include "lumograph/image/abandon_check.h"
#include "lumograph/image/byte_source.h"
#include "lumograph/image/decode_context.h"
#include "lumograph/image/image.h"
#include <cstdio>

Outcome<Image> DecodeJpeg(ByteSource& source, const DecodeContext& context);

// Writes gray, RGB and CMYK; `quality` 1..100. `abandon` as for EncodePng; `metadata`
// (may be null) goes into the file's markers.
Status EncodeJpeg(const Image& image, FILE* out, int quality, AbandonCheck abandon = nullptr,
                  const ImageMetadata* metadata = nullptr);
