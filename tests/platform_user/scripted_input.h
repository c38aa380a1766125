// Scripted input for the USER tests. The test executable carries its own display (the
// Display* functions of platform/display.h): a timeline of input events on a virtual
// clock that advances by 1 ms at every read and jumps to the next event when the queue
// waits, the cursor and button state as of the clock, and a count of beeps.
#pragma once
#include "platform/types.h"
#include <functional>
#include <string>

// Forgets all events and sets the clock to 0; an empty script means no input at all.
void UseInputScript(const std::string& unused);

// Each call adds events `gapMs` after the previous one.
void ScriptMouseMove(int16_t x, int16_t y, uint32_t gapMs = 10);
void ScriptButtonDown(int16_t x, int16_t y, bool right = false, uint32_t gapMs = 10);
void ScriptButtonUp(int16_t x, int16_t y, bool right = false, uint32_t gapMs = 10);
void ScriptClick(int16_t x, int16_t y, uint32_t gapMs = 10); // down, then up 10 ms later
void ScriptKeyDown(uint16_t virtualKey, bool shift = false, bool alt = false, uint32_t gapMs = 10);
void ScriptKeyUp(uint16_t virtualKey, bool shift = false, bool alt = false, uint32_t gapMs = 10);
void ScriptKey(uint16_t virtualKey, bool shift = false, bool alt = false); // down and up
// Types text as key presses (letters, digits, '-', ' ') with their releases.
void ScriptType(const std::string& text);

// Called once when the window system waits and no input will ever come again (the
// point where a command would take its screenshot); reset by UseInputScript.
void ScriptOnExhausted(std::function<void()> handler);
// The screen as the window system drew it (0x00RRGGBB, 640 pixels a row).
const uint32_t* ScriptScreen();

DWORD ScriptBeeps();
// The events not yet taken by the window system.
size_t ScriptEventsLeft();
