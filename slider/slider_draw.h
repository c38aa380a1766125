// The built-in drawing functions of a slider: the track (the client filled with the
// window colour and one line along the top row or left column) and the thumb (a
// triangle outline whose tip touches the track side). Both draw with the context's
// current pen and take the drawing-function arguments of SliderDrawProc.
#pragma once
#include "platform/types.h"

LRESULT SliderDrawTrack(HWND window, HDC dc, FARPTR data);
LRESULT SliderDrawThumb(HWND window, HDC dc, FARPTR data);

// Their far procedure addresses, made when the first class is registered and freed when
// the last is unregistered; 0 while no class is registered.
void MakeBuiltInDrawers(HINSTANCE instance);
void FreeBuiltInDrawers();
FARPTR BuiltInTrackDrawer();
FARPTR BuiltInThumbDrawer();
