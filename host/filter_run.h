// The prepare, start and finish steps of a filtering run.
#pragma once

void PrepareFilterRun();
void StartFilterRun();
void FinishFilterRun();
