// The pixel data of a PNG (the zlib stream its IDAT chunks carry), made in bands of rows
// that compress on a work pool at once. Each band's rows are filtered and deflated on
// their own, with the 32 KiB of filtered rows before the band as its dictionary; every
// band but the last ends on a byte boundary (a sync flush), so the bands join into one
// deflate stream, and their Adler-32 sums combine into the stream's. A band's size
// depends on the image alone, so the bytes are the same whatever the pool.
#pragma once
#include "lumograph/image/abandon_check.h"
#include "lumograph/image/image.h"
#include "lumograph/parallel/work_pool.h"
#include <functional>

// Hands the stream to `write` in pieces, in order; false from `write` stops early.
// Level 0..9 as zlib's; 1..3 use the sub filter and run-length matches only. `abandon`
// is asked on the caller's thread only: every row without a pool, every band with one.
Status CompressPngRows(const Image& image, int level, AbandonCheck abandon, WorkPool* pool,
                       const std::function<bool(const uint8_t* bytes, size_t count)>& write);
