// Start and end of the program's run.  Halt is the only way out: it runs
// the exit hooks (newest first), puts back every interrupt vector the
// runtime and the console hooked, and terminates.
#pragma once
#include <stdint.h>

// Clears the exit hooks and hooks INT 23h and INT 24h.
void RuntimeStart();

typedef void (*ExitHook)();
// Up to four hooks; each is popped by its owner on its normal path, the
// newest first.
void PushExitHook(ExitHook hook);
void PopExitHook(ExitHook hook);

[[noreturn]] void Halt(uint8_t exitCode);
