#include "environment/process_context.h"
#include "environment/env_scan.h"
#include "environment/environment.h"
#include "platform/dos_services.h"
#include "platform/memory.h"

ProcessContext Context;

ShortString<64> ReadProgramPath() {
    const uint16_t segment = PeekWord(PrefixSeg, PspEnvironmentOffset);
    // Behind the final zero: the count word, then the path.
    uint16_t offset = static_cast<uint16_t>(EnvUsedSize(segment) + 3);
    ShortString<64> path;
    path.Clear();
    uint8_t c;
    while (path.length < 64 && (c = EnvByte(segment, offset++)) != 0)
        path.text[path.length++] = static_cast<char>(c);
    return path;
}

void InitProcessContext() {
    FindRootMcb(Context.RootMcb);
    Context.MasterEnvSeg = PeekWord(Context.RootMcb.OwnerPsp, PspEnvironmentOffset);
    Context.CurrentEnvSeg = PeekWord(PrefixSeg, PspEnvironmentOffset);
    // Named results: a temporary struct copied into the context makes g++
    // realign the stack for it.
    const EnvString comSpec = GetEnvVar(MakeShortString<127>("COMSPEC"), Context.MasterEnvSeg);
    Context.ComSpecPath = comSpec;
    const ShortString<64> programPath = ReadProgramPath();
    Context.ProgramPath = programPath;
}
