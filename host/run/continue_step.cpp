// The continue step: the dialog call the first time after a parameters request, every
// other time one tile through the engine.
#include "engine/profile_table.h"
#include "engine/tile_loop.h"
#include "host/plugin_state.h"
#include "host/run/filter_steps.h"
#include "ui/parameters_dialog.h"

namespace {
// The dialog, then the table for the run from the confirmed amount, and no tile.
void RunDialogCall() {
    RunParametersDialog();
    pluginState.currentAmount = CurrentSettings().amount.get();
    BuildProfileTable();
    pluginState.dialogRequested = 0;
}
} // namespace

void ContinueFilterRun() {
    if (pluginState.dialogRequested != 0) {
        RunDialogCall();
        return;
    }
    FilterNextTile();
}
