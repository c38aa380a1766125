// The finish step: releases the run's profile table and coordinate buffer.
#include "host/plugin_memory.h"
#include "host/plugin_state.h"
#include "host/run/filter_steps.h"

void FinishFilterRun() {
    FilterSettings* settings = FindCurrentSettings();
    if (settings != nullptr)
        ReleaseLockedField(settings->profileTable);
    ReleaseLocked(pluginState.coordBuffer);
    pluginState.coordBuffer = 0;
}
