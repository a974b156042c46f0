// The interrupt vectors the program hooks for its run: INT 23h (Ctrl-C) and
// INT 24h (critical error) by the runtime, INT 1Bh (Ctrl-Break) by the
// console.  Halt puts every one back.
#pragma once

void HookRuntimeVectors();
void RestoreHookedVectors();
