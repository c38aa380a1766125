// The modal parameters dialog run by the first continue call after a parameters request.
#pragma once

void RunParametersDialog();
