// The netpbm formats: PGM (P2, P5), PPM (P3, P6) and PAM (P7) with tuple types
// GRAYSCALE, GRAYSCALE_ALPHA, RGB, RGB_ALPHA and CMYK. Samples of a maxval up to 255 are
// scaled to 0..255; two-byte samples (maxval above 255) to 0..65535 when the context
// keeps 16 bits, else to 0..255 with a note. 16-bit images are written with maxval 65535.
#pragma once
#include "lumograph/image/abandon_check.h"
#include "lumograph/image/byte_source.h"
#include "lumograph/image/decode_context.h"
#include "lumograph/image/image.h"
#include <cstdio>
#include <string>

Outcome<Image> DecodeNetpbm(ByteSource& source, const DecodeContext& context);

enum class NetpbmKind { PGM, PPM, PAM };
// The header that starts a raw file of `image` in `kind`; fails where `kind` cannot hold
// the image's colour model.
Outcome<std::string> NetpbmHeaderText(const Image& image, NetpbmKind kind);
// `abandon` as for EncodePng.
Status EncodeNetpbm(const Image& image, FILE* out, NetpbmKind kind, AbandonCheck abandon = nullptr);
