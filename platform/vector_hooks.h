// The interrupt vectors the program hooks for its run: INT 23h (Ctrl-C) and
// INT 24h (critical error) by the runtime, INT 1Bh (Ctrl-Break) by the
// console.  Halt puts every one back.
#pragma once
#include <stdint.h>

// One for each of INT 23h, INT 24h and INT 1Bh.
const uint8_t MaxHookedVectors = 3;

void HookRuntimeVectors();
void RestoreHookedVectors();
