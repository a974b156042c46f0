#include "runtime/runtime.h"
#include "platform/dos.h"
#include "platform/vectors.h"
#include "platform/check.h"

namespace {

const uint8_t MaxExitHooks = 4;
ExitHook exitHooks[MaxExitHooks];
uint8_t exitHookCount = 0;

}  // namespace

void RuntimeStart() {
    exitHookCount = 0;
    HookRuntimeVectors();
}

void PushExitHook(ExitHook hook) {
    ARENA_CHECK(exitHookCount < MaxExitHooks);
    if (exitHookCount < MaxExitHooks) exitHooks[exitHookCount++] = hook;
}

void PopExitHook([[maybe_unused]] ExitHook hook) {
    ARENA_CHECK(exitHookCount > 0 && exitHooks[exitHookCount - 1] == hook);
    if (exitHookCount > 0) --exitHookCount;
}

void Halt(uint8_t exitCode) {
    // A hook is popped before it runs, so an error inside one cannot loop.
    while (exitHookCount > 0) exitHooks[--exitHookCount]();
    RestoreHookedVectors();
    DosTerminate(exitCode);
}
