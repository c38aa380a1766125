// Placeholder until the grid preview is built.
#include "ui/grid_preview.h"

Fixed gridProfile[GRID_PROFILE_SIZE];

void BuildGridProfile() {}
void DrawGridPreview(HWND) {}
