// The per-window record of a slider, kept in a movable, zero-filled global block whose
// handle is the window property "SLDATA". Every access fetches the handle, locks the
// block, works on it and unlocks it again; the drawing functions get a far pointer to
// the locked record.
#pragma once
#include "host/protocol/le_field.h"
#include "platform/types.h"
#include <cstddef>

inline constexpr const char* SLIDER_DATA_PROP = "SLDATA";

struct SliderData {
    ule16 window;
    le16 vertical;
    le16 rangeMin;
    le16 rangeMax;
    le16 thumbPos; // tip of the thumb along the track, client coordinates
    le16 value;
    le16 thumbOffset; // tip of the thumb across the track
    le16 thumbWidth;
    le16 thumbHeight;
    ule32 optionBits; // always 0
    le32 reservedValue;
    ule32 drawThumbProc; // far procedure, called second when painting
    ule32 drawTrackProc; // far procedure, called first when painting
};

static_assert(sizeof(SliderData) == 34 && alignof(SliderData) == 1);
static_assert(offsetof(SliderData, window) == 0);
static_assert(offsetof(SliderData, vertical) == 2);
static_assert(offsetof(SliderData, rangeMin) == 4);
static_assert(offsetof(SliderData, rangeMax) == 6);
static_assert(offsetof(SliderData, thumbPos) == 8);
static_assert(offsetof(SliderData, value) == 10);
static_assert(offsetof(SliderData, thumbOffset) == 12);
static_assert(offsetof(SliderData, thumbWidth) == 14);
static_assert(offsetof(SliderData, thumbHeight) == 16);
static_assert(offsetof(SliderData, optionBits) == 18);
static_assert(offsetof(SliderData, reservedValue) == 22);
static_assert(offsetof(SliderData, drawThumbProc) == 26);
static_assert(offsetof(SliderData, drawTrackProc) == 30);

// A drawing function: the slider window, the context to draw into and the far address
// of the locked SliderData. Its result is ignored.
typedef LRESULT (*SliderDrawProc)(HWND window, HDC dc, FARPTR data);

// The record of a slider, locked for the life of this object. `data` is null when the
// window has no record (its creation failed, or it is no slider), so every caller
// tests it before use.
struct SliderDataLock {
    explicit SliderDataLock(HWND window);
    ~SliderDataLock();
    SliderDataLock(const SliderDataLock&) = delete;
    SliderDataLock& operator=(const SliderDataLock&) = delete;

    HGLOBAL handle = 0;
    FARPTR address = 0;
    SliderData* data = nullptr;
};

// Allocates the record with its defaults and stores it under "SLDATA"; FALSE, with
// nothing left behind, when the block cannot be had.
BOOL CreateSliderData(HWND window);
// Frees the record and removes the property; nothing when there is none.
void DestroySliderData(HWND window);
