// Start and end of the program's run.  Halt is the way out of the
// program's code: it runs the exit hooks (newest first), puts back every
// interrupt vector the runtime and the console hooked, and terminates.
//
// While a child runs with the program swapped out, the program's code is
// not in memory: the resident part's way out (Fatal in
// platform/dos/resident.S, exit code 250) does the same work from its own
// data, and an exit hook added here needs its twin there.  Each hook is
// pushed with its step (ExitStep, platform/swap_layout.h); the simulated
// swap fails a run that execs with a step pushed that ARENA_FATAL_STEPS
// does not list.  The steps:
//   exit hook / Halt                      Fatal
//   standard output flushed (text         flushed before the exec; the
//   output)                               reason goes to standard error
//   the cursor shape (keypress wait)      CursorShape, INT 10h AH=01h
//   the environment copy given back,      the PSP's word 2Ch set to the
//   the PSP's word 2Ch (shell)            program's own block or 0; the
//                                         copy goes with the program
//   the vectors, last                     the same table, last, after the
//                                         swap medium is given up
#pragma once
#include <stdint.h>
#include "platform/swap.h"

// Clears the exit hooks and hooks INT 23h and INT 24h.
void RuntimeStart();

typedef void (*ExitHook)();
// Up to four hooks; each is popped by its owner on its normal path, the
// newest first.  `step` names what the hook does, for the resident part's
// way out (above).
void AddExitHook(ExitHook hook);  // PushExitHook's own half: call PushExitHook
inline void PushExitHook(ExitStep step, ExitHook hook) {
    SwapExitStepPushed(step);
    AddExitHook(hook);
}
void PopExitHook(ExitHook hook);

[[noreturn]] void Halt(uint8_t exitCode);
