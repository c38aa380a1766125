// One tile of the continue step through the host's resampler.
#pragma once

void FilterNextTile();
