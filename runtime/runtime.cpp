/*
 * Keeps a stack of exit hooks that Halt unwinds, newest first, before it restores the vectors and
 * terminates; PushExitHook reports each step to the swap, so each removal here reports a pop to
 * keep both stacks level.
 */
#include "runtime/runtime.h"
#include "platform/dos_services.h"
#include "platform/swap.h"
#include "platform/vector_hooks.h"
#include "platform/check.h"

namespace {

const uint8_t MaxExitHooks = 4;
ExitHook ExitHooks[MaxExitHooks];
uint8_t ExitHookCount = 0;

}  // namespace

void RuntimeStart() {
    ExitHookCount = 0;
    HookRuntimeVectors();
}

void AddExitHook(ExitHook hook) {
    ARENA_CHECK(ExitHookCount < MaxExitHooks);
    if (ExitHookCount < MaxExitHooks) ExitHooks[ExitHookCount++] = hook;
}

void PopExitHook([[maybe_unused]] ExitHook hook) {
    ARENA_CHECK(ExitHookCount > 0 && ExitHooks[ExitHookCount - 1] == hook);
    if (ExitHookCount > 0) {
        --ExitHookCount;
        SwapExitStepPopped();
    }
}

void Halt(uint8_t exitCode) {
    // A hook is popped before it runs, so an error inside one cannot loop.
    while (ExitHookCount > 0) {
        SwapExitStepPopped();
        ExitHooks[--ExitHookCount]();
    }
    // Restored after the hooks, so the program's own interrupt handlers stay in place while those
    // run.
    RestoreHookedVectors();
    DosTerminate(exitCode);
}
