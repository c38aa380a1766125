// Wrappers around the host's service entry and callbacks, all reached through the
// current call's parameter block, plus the tile loop's copy helper and the error box.
#pragma once
#include "platform/types.h"
#include <cstdint>

int16_t CallHostService(int16_t code, FARPTR cell);

int16_t HostResample(FARPTR coords, FARPTR source, FARPTR target, int16_t rows, int16_t columns,
                     int32_t sourceRowStep, int32_t sourceColumnStep, int32_t targetRowStep,
                     int32_t targetColumnStep, int16_t sourceTop, int16_t sourceBottom, int16_t sourceLeft,
                     int16_t sourceRight, int16_t resampleParam);

int16_t HostResampleRows(FARPTR coords, FARPTR source, FARPTR target, int16_t rows, int16_t columns,
                         int32_t sourceRowStep, int32_t sourceColumnStep, int32_t targetRowStep,
                         int32_t targetColumnStep, int16_t sourceLeft, int16_t sourceRight,
                         int16_t resampleParam);

// Returns the low 16 bits of the service cell after the call.
int16_t HostDrawPixels(HDC deviceContext, FARPTR pixelMap, FARPTR sourceRect, int32_t destTop,
                       int32_t destLeft);

uint8_t CheckCancel();
void ReportProgress(int32_t done, int32_t total);

// Copies byteCount / 4 (truncated toward zero) 32-bit values in ascending order.
void CopyLongs(FARPTR source, FARPTR destination, int32_t byteCount);

void ShowErrorMessage(UINT stringId);
