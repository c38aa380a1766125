// PNG through libpng. Any bit depth, palette and transparency chunk is read as 8-bit
// gray, gray + alpha, RGB or RGBA; 16-bit samples stay 16-bit when the context allows it,
// else are scaled to 8 bits. 8- and 16-bit images are written.
#pragma once
#include "lumograph/image/abandon_check.h"
#include "lumograph/image/byte_source.h"
#include "lumograph/image/decode_context.h"
#include "lumograph/image/image.h"
#include "lumograph/parallel/work_pool.h"
#include <cstdio>

Outcome<Image> DecodePng(ByteSource& source, const DecodeContext& context);

// Writes gray, gray + alpha, RGB and RGBA; `level` is the zlib level 0..9. `abandon` is
// asked every row (with a pool: every band, on the caller's thread); when it answers
// true the encoder stops with an INTERRUPTED failure. `metadata` (may be null) goes into
// the file's chunks. The pixels are compressed in bands, on `pool` when given; the file
// is the same either way.
Status EncodePng(const Image& image, FILE* out, int level, AbandonCheck abandon = nullptr,
                 const ImageMetadata* metadata = nullptr, WorkPool* pool = nullptr);
