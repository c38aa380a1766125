// The finish step: releases the run's profile table and coordinate buffer.
#include "host/filter_run.h"
#include "host/plugin_memory.h"
#include "host/plugin_state.h"

void FinishFilterRun() {
    FilterSettings* settings = FindCurrentSettings();
    if (settings != nullptr)
        ReleaseLockedField(settings->profileTable);
    ReleaseLocked(pluginState.coordBuffer);
    pluginState.coordBuffer = 0;
}
