// The steps of a filtering run, called by the entry point.
#pragma once

void PrepareFilterRun();
void StartFilterRun();
void ContinueFilterRun();
void FinishFilterRun();
