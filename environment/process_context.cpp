#include "environment/process_context.h"
#include "environment/env_scan.h"
#include "environment/environment.h"
#include "environment/path_parts.h"
#include "platform/dos_services.h"
#include "platform/memory.h"

ProcessContext Context;

ShortString<64> ReadProgramPath() {
    const uint16_t segment = PeekWord(PrefixSeg, PspEnvironmentOffset);
    ShortString<64> path;
    path.Clear();
    if (segment == NoEnvironment) return path;
    // Behind the final zero: the count word, then the path.
    uint16_t offset = static_cast<uint16_t>(EnvUsedSize(segment) + 3);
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
    // Without an environment, or a name in its trailer, the sign-off and
    // the shell's prompt name the program as it is called.
    if (PathParts(Context.ProgramPath, PathName).Empty())
        Context.ProgramPath = MakeShortString<64>("ARENA");
}
