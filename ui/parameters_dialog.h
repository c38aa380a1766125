// The modal parameters dialog (template 16001) run by the first continue call after a
// parameters request: the amount in a field and on a slider kept in step, three mode
// buttons, and the grid and image previews following the live settings.
#pragma once
#include "platform/types.h"

// Runs the dialog over the host's window. OK stores the amount and mode in the settings
// block; Cancel, or a dialog that cannot be shown, leaves resultCode RESULT_CANCELLED.
// The slider class and the grid's off-screen bitmap exist only while it runs.
void RunParametersDialog();

extern "C" BOOL DOMEWARPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
