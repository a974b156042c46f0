#include "platform/console.h"
#include "platform/dos_layout.h"
#include "runtime/runtime.h"
#include "runtime/text_output.h"

void BreakExit() {
    FlushOutput();
    // Straight to the screen, wherever standard output goes.
    for (const char* c = "^C\r\n"; *c != 0; ++c) BiosTeletype(*c);
    Halt(ExitBreak);
}
