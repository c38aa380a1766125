// The parameters dialog: opening and layout, the amount field and the slider kept in
// step, the mode buttons, OK and Cancel, and when each preview is redrawn.
#include "ui/parameters_dialog.h"
#include "host/host_window.h"
#include "host/plugin_state.h"
#include "host/protocol/filter_limits.h"
#include "host/protocol/filter_param_block.h"
#include "host/protocol/plugin_codes.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "resources/resource_ids.h"
#include "slider/slider.h"
#include "ui/dialog_utils.h"
#include "ui/grid_preview.h"
#include "ui/image_preview.h"

namespace {

// The image preview's left edge from the grid area's: the 129-pixel grid and a gap of 20.
constexpr int16_t IMAGE_PREVIEW_OFFSET = 149;
// Beyond the image preview's lower right corner (client coordinates): the margins with
// the frame and, below, the caption.
constexpr int16_t DIALOG_EXTRA_WIDTH = 18;
constexpr int16_t DIALOG_EXTRA_HEIGHT = 32;
constexpr int16_t DIALOG_NOT_CREATED = -1;

// The bitmap the grid's memory context held before gridBitmap went in.
HBITMAP replacedBitmap = 0;

// Without a memory context (it or its bitmap could not be made) the grid area stays empty.
void DrawGrid(HWND dialog) {
    if (pluginState.gridMemoryDC != 0)
        DrawGridPreview(dialog);
}

void RedrawBothPreviews(HWND dialog) {
    DrawGrid(dialog);
    RenderImagePreview(dialog);
}

int16_t ModeFromButtons(HWND dialog) {
    if (IsDlgButtonChecked(dialog, IDC_MODE_NORMAL))
        return MODE_NORMAL;
    if (IsDlgButtonChecked(dialog, IDC_MODE_HORIZONTAL))
        return MODE_HORIZONTAL;
    return MODE_VERTICAL;
}

void CreateGridSurface() {
    HDC screen = GetDC(0);
    pluginState.gridMemoryDC = CreateCompatibleDC(screen);
    pluginState.gridBitmap =
        pluginState.gridMemoryDC != 0 ? CreateCompatibleBitmap(screen, GRID_SIZE, GRID_SIZE) : 0;
    replacedBitmap =
        pluginState.gridBitmap != 0 ? SelectObject(pluginState.gridMemoryDC, pluginState.gridBitmap) : 0;
    ReleaseDC(0, screen);
    if (replacedBitmap != 0)
        return;
    // Either half without the other is of no use: give back what was made.
    if (pluginState.gridBitmap != 0)
        DeleteObject(pluginState.gridBitmap);
    if (pluginState.gridMemoryDC != 0)
        DeleteDC(pluginState.gridMemoryDC);
    pluginState.gridBitmap = 0;
    pluginState.gridMemoryDC = 0;
}

void DestroyGridSurface() {
    if (pluginState.gridMemoryDC == 0)
        return;
    SelectObject(pluginState.gridMemoryDC, replacedBitmap);
    DeleteObject(pluginState.gridBitmap);
    DeleteDC(pluginState.gridMemoryDC);
    pluginState.gridBitmap = 0;
    pluginState.gridMemoryDC = 0;
    replacedBitmap = 0;
}

void OnInitDialog(HWND dialog) {
    const FilterSettings& settings = CurrentSettings();
    int16_t amount = settings.amount.get();
    int16_t mode = settings.mode.get();
    SetDlgItemInt(dialog, IDC_AMOUNT, static_cast<UINT>(amount), TRUE);
    FocusFieldSelectAll(dialog, IDC_AMOUNT);
    CheckRadioButton(dialog, IDC_MODE_NORMAL, IDC_MODE_VERTICAL,
                     static_cast<int16_t>(IDC_MODE_NORMAL + mode));
    HWND slider = GetDlgItem(dialog, IDC_SLIDER);
    SliderSetRange(slider, AMOUNT_MIN, AMOUNT_MAX);
    SliderSetValue(slider, amount, FALSE);

    RECT grid, preview;
    GetItemRectInDialog(dialog, IDC_GRID_PREVIEW, &grid);
    GetItemRectInDialog(dialog, IDC_IMAGE_PREVIEW, &preview);
    SetWindowPos(GetDlgItem(dialog, IDC_IMAGE_PREVIEW), 0,
                 static_cast<int16_t>(grid.left + IMAGE_PREVIEW_OFFSET), preview.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    GetItemRectInDialog(dialog, IDC_IMAGE_PREVIEW, &preview);
    SetWindowPos(dialog, 0, 0, 0, static_cast<int16_t>(preview.right + DIALOG_EXTRA_WIDTH),
                 static_cast<int16_t>(preview.bottom + DIALOG_EXTRA_HEIGHT), SWP_NOMOVE | SWP_NOZORDER);
    CenterOnParent(dialog, CENTER_HORZ | CENTER_VERT | CENTER_UPPER_THIRD);
}

void OnPaint(HWND dialog) {
    PaintPreviewFrame(dialog);
    PumpPendingMessages(FALSE);
    RedrawBothPreviews(dialog);
}

// Only what the user typed counts: the program's own writes leave the modify flag clear.
void OnFieldChange(HWND dialog, LPARAM lParam) {
    if (!IsUserEdit(dialog, IDC_AMOUNT, LOWORD(lParam), HIWORD(lParam)))
        return;
    SendDlgItemMessage(dialog, IDC_AMOUNT, EM_SETMODIFY, 0, 0);
    int32_t value = 0;
    if (!ReadNumberField(dialog, IDC_AMOUNT, AMOUNT_MIN, AMOUNT_MAX, &value, FALSE)) {
        RejectFieldEntry(dialog, IDC_AMOUNT, TRUE, TRUE);
        return;
    }
    if (value == pluginState.currentAmount)
        return;
    pluginState.currentAmount = static_cast<int16_t>(value);
    SliderSetValue(GetDlgItem(dialog, IDC_SLIDER), pluginState.currentAmount, TRUE);
    RedrawBothPreviews(dialog);
}

void OnSliderNotification(HWND dialog, LPARAM lParam) {
    WORD code = HIWORD(lParam);
    SetDlgItemInt(dialog, IDC_AMOUNT, static_cast<UINT>(static_cast<int16_t>(LOWORD(lParam))), TRUE);
    if (code != SLN_TRACK && code != SLN_RELEASE)
        return;
    // The field's text is the value now; read back, it is clamped to the range.
    int32_t value = pluginState.currentAmount;
    ReadNumberField(dialog, IDC_AMOUNT, AMOUNT_MIN, AMOUNT_MAX, &value, FALSE);
    pluginState.currentAmount = static_cast<int16_t>(value);
    DrawGrid(dialog);
    if (code == SLN_RELEASE) {
        PumpPendingMessages(FALSE);
        RenderImagePreview(dialog);
    }
}

void OnModeButton(HWND dialog, int16_t button) {
    CheckRadioButton(dialog, IDC_MODE_NORMAL, IDC_MODE_VERTICAL, button);
    pluginState.currentMode = ModeFromButtons(dialog);
    RedrawBothPreviews(dialog);
}

// The amount confirmed is the field's: an out-of-range number is shown clamped and
// selected, and a second OK accepts it.
void OnOk(HWND dialog) {
    int32_t value = 0;
    if (!ReadNumberField(dialog, IDC_AMOUNT, AMOUNT_MIN, AMOUNT_MAX, &value, TRUE)) {
        RejectFieldEntry(dialog, IDC_AMOUNT, TRUE, FALSE);
        return;
    }
    FilterSettings& settings = CurrentSettings();
    settings.amount.set(static_cast<int16_t>(value));
    settings.mode.set(ModeFromButtons(dialog));
    EndDialog(dialog, IDOK);
}

void OnCommand(HWND dialog, WPARAM id, LPARAM lParam) {
    switch (static_cast<int16_t>(id)) {
    case IDOK:
        OnOk(dialog);
        break;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    case IDC_AMOUNT:
        OnFieldChange(dialog, lParam);
        break;
    case IDC_MODE_NORMAL:
    case IDC_MODE_HORIZONTAL:
    case IDC_MODE_VERTICAL:
        // Any notification of the button, a double click too, and the checked one again.
        OnModeButton(dialog, static_cast<int16_t>(id));
        break;
    case IDC_SLIDER:
        OnSliderNotification(dialog, lParam);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" BOOL DOMEWARPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return FALSE; // the focus is in the amount field already
    case WM_PAINT:
        OnPaint(dialog);
        return FALSE;
    case WM_COMMAND:
        OnCommand(dialog, wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

void RunParametersDialog() {
    RegisterSliderClass(pluginState.instanceHandle);
    CreateGridSurface();
    const FilterSettings& settings = CurrentSettings();
    pluginState.currentAmount = settings.amount.get();
    pluginState.currentMode = settings.mode.get();
    int16_t result = DialogBox(pluginState.instanceHandle, MAKEINTRESOURCE(IDD_PARAMETERS),
                               HostOwnerWindow(CurrentParamBlock().hostWindowInfo.get()), DOMEWARPDLGPROC);
    if (result == IDCANCEL || result == DIALOG_NOT_CREATED)
        pluginState.resultCode = RESULT_CANCELLED;
    DestroyGridSurface();
    UnregisterSliderClass(pluginState.instanceHandle);
}
