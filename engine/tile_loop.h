// The continue step: the dialog call, or one tile through the host's resampler.
#pragma once

void FilterNextTile();
