#include "platform/console.h"
#include "runtime/runtime.h"
#include "runtime/text_output.h"

namespace {
const uint8_t BreakExitCode = 255;
}  // namespace

void BreakExit() {
    FlushOutput();
    // Straight to the screen, wherever standard output goes.
    for (const char* c = "^C\r\n"; *c != 0; ++c) BiosTeletype(*c);
    Halt(BreakExitCode);
}
