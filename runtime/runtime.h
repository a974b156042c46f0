// Start and end of the program's run.  Halt is the only way out: it runs
// the exit hooks (newest first), flushes output, puts back every interrupt
// vector the runtime and the console hooked, and terminates.
#pragma once
#include <stdint.h>

// Records PrefixSeg, binds output and input to the DOS standard handles,
// hooks INT 23h and INT 24h.
void RuntimeStart();

typedef void (*ExitHook)();
// Up to four hooks; each is popped by its owner on its normal path.
void PushExitHook(ExitHook hook);
void PopExitHook();

[[noreturn]] void Halt(uint8_t exitCode);
// Writes "Runtime error N: ..." to standard error and halts with N,
// dropping any buffered output.
[[noreturn]] void RunError(uint8_t code);

// Target hooks behind the portable runtime.
void HookRuntimeVectors();
void RestoreHookedVectors();
