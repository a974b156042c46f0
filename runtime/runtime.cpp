#include "runtime/runtime.h"
#include "platform/dos.h"
#include "runtime/text_output.h"

namespace {

const uint8_t MaxExitHooks = 4;
ExitHook exitHooks[MaxExitHooks];
uint8_t exitHookCount = 0;

const uint16_t StandardError = 2;

}  // namespace

void RuntimeStart() {
    exitHookCount = 0;
    DiscardOutput();
    OutputWriteCalls = 0;
    BindOutput(ShortString<255>{});
    BindInput(ShortString<255>{});
    HookRuntimeVectors();
}

void PushExitHook(ExitHook hook) {
    if (exitHookCount < MaxExitHooks) exitHooks[exitHookCount++] = hook;
}

void PopExitHook() {
    if (exitHookCount > 0) --exitHookCount;
}

void Halt(uint8_t exitCode) {
    // A hook is popped before it runs, so an error inside one cannot loop.
    while (exitHookCount > 0) exitHooks[--exitHookCount]();
    FlushOutput();
    RestoreHookedVectors();
    DosTerminate(exitCode);
}

void RunError(uint8_t code) {
    DiscardOutput();
    char line[] = "Runtime error 000: disk write error\r\n";
    uint8_t rest = code;
    for (char* digit = line + 16; digit >= line + 14; --digit) {
        *digit = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    uint16_t length = sizeof line - 1;
    if (code != 101) {  // only 101 has a text; others end after the number
        line[17] = '\r';
        line[18] = '\n';
        length = 19;
    }
    DosWrite(StandardError, line, length);
    Halt(code);
}
