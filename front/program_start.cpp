#include "environment/process_context.h"
#include "front/front.h"
#include "platform/console.h"
#include "platform/runtime.h"

extern "C" void ProgramStart() {
    RuntimeStart();
    InitProcessContext();
    ConsoleStart();
    RunSequence();
}
