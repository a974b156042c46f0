// What start-up learns about the process, once.
#pragma once
#include <stdint.h>
#include "arena/mcb.h"
#include "runtime/short_string.h"

struct ProcessContext {
    McbRecord RootMcb;
    // InitProcessContext reads this from the PSP that owns RootMcb, so the root search has to come
    // first.
    uint16_t MasterEnvSeg;
    uint16_t CurrentEnvSeg;
    EnvString ComSpecPath;
    ShortString<64> ProgramPath;
};

extern ProcessContext Context;

ShortString<64> ReadProgramPath();
void InitProcessContext();
