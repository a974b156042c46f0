// The interrupt vectors the program hooks for its run: INT 23h (Ctrl-C) and
// INT 24h (critical error) by the runtime, INT 1Bh (Ctrl-Break) by the
// console.  Halt puts every one back.
#pragma once
#include <stdint.h>

// One for each of INT 23h, INT 24h and INT 1Bh.
const uint8_t MaxHookedVectors = 3;

// One hooked vector as kept for its way back: its number, then the old
// handler's offset and segment.
struct SavedVector {
    uint8_t number;
    uint16_t offset;
    uint16_t segment;
};

void HookRuntimeVectors();
void RestoreHookedVectors();
