/*
 * Fills Context before RunSequence, whose heading and reports read it.
 */
#include "environment/process_context.h"
#include "front/front.h"
#include "platform/console.h"
#include "runtime/runtime.h"

extern "C" void ProgramStart() {
    RuntimeStart();
    InitProcessContext();
    ConsoleStart();
    RunSequence();
}
