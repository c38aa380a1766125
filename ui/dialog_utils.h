// Small window and dialog routines shared by the parameters dialog, its previews and
// the about box.
#pragma once
#include "platform/types.h"

enum : WORD {
    CENTER_HORZ = 0x01,
    CENTER_VERT = 0x02,
    CENTER_UPPER_THIRD = 0x10, // with CENTER_VERT: a third of the free height above, not half
};

// Moves the window (no size or z-order change) to the centre of its parent, or of the
// desktop when it has none, kept from running past the right and bottom screen edges.
void CenterOnParent(HWND window, WORD flags);

// Reads a whole signed decimal number from a dialog item. TRUE when it lies within
// [minimum, maximum]. An out-of-range number is clamped into *value (and written back
// into the item when `rewrite`); an empty or unparsable text leaves *value alone.
BOOL ReadNumberField(HWND dialog, int16_t itemId, int32_t minimum, int32_t maximum, int32_t* value,
                     BOOL rewrite);

// TRUE for an EN_CHANGE of an edit whose modify flag is set, i.e. a change the user typed.
BOOL IsUserEdit(HWND dialog, int16_t itemId, WORD control, WORD notification);

// Answers a bad entry: focus to the item, then its text selected and a beep, except for
// a lone "-" when that is allowed.
void RejectFieldEntry(HWND dialog, int16_t itemId, BOOL examineText, BOOL allowLoneMinus);

// Focus to the item with all of its text selected.
void FocusFieldSelectAll(HWND dialog, int16_t itemId);

// TRUE when input of the kinds in `mask` (queue-status bits) waits; a queued key counts
// only as a key press.
BOOL IsInputPending(UINT mask, BOOL newOnly);

// Removes and dispatches every waiting message, without the dialog keyboard handling.
void PumpPendingMessages(BOOL mayYield);

// Converts rect from fromWindow's client coordinates (screen when it is no window) to
// toWindow's client coordinates (screen when it is no window).
void MapRectBetweenWindows(RECT* rect, HWND fromWindow, HWND toWindow);

// An item's window rectangle in the dialog's client coordinates.
void GetItemRectInDialog(HWND dialog, int16_t itemId, RECT* rect);
