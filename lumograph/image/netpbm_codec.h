// The netpbm formats: PGM (P2, P5), PPM (P3, P6) and PAM (P7) with tuple types
// GRAYSCALE, GRAYSCALE_ALPHA, RGB, RGB_ALPHA and CMYK. Samples of any maxval are scaled
// to 0..255; two-byte samples (maxval above 255) bring a note.
#pragma once
#include "lumograph/image/abandon_check.h"
#include "lumograph/image/byte_source.h"
#include "lumograph/image/decode_context.h"
#include "lumograph/image/image.h"
#include <cstdio>

Outcome<Image> DecodeNetpbm(ByteSource& source, const DecodeContext& context);

enum class NetpbmKind { PGM, PPM, PAM };
// `abandon` as for EncodePng.
Status EncodeNetpbm(const Image& image, FILE* out, NetpbmKind kind, AbandonCheck abandon = nullptr);
