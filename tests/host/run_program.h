// Runs the whole program on the simulated machine, from its entry as DOS
// would start it, and gives the exit code it halted with.
#pragma once
#include "front/front.h"
#include "platform/sim/machine.h"

inline int RunProgram() {
    try {
        ProgramStart();
    } catch (const sim::ExitRequest& exit) {
        return exit.code;
    }
}
