// The run sequence and the reports of the two modes.
#pragma once
#include <stdint.h>
#include "arena/mcb.h"
#include "runtime/short_string.h"

// Runtime start, process context, console start, run sequence; never returns.
extern "C" [[noreturn]] void ProgramStart();
[[noreturn]] void RunSequence();

// Binds standard output, then standard input, to the files named; an
// empty name stands for the DOS standard handle, the only kind bound.
void BindStandardIo(const ShortString<255>& inputName, const ShortString<255>& outputName);
void ParseArguments(EnvString& name, EnvString& value);

// The heading: the title with its underline, then the PSP lines.
void ShowHeading(bool chainMode);
void ShowTitle(bool chainMode);
void ShowPspLines();

// The chain report from the first MCB, each block as it is read, and its
// closing line; `record` is left describing the last block.
void ShowMcbChain(McbRecord& record);
void ShowMcbBlock(const McbRecord& record, int16_t blockNumber);
void ShowChainReport(McbRecord& record);
// The program's name and the version text, the last line of every run.
void ShowSignOff();

void RunEnvironmentDemo(const EnvString& name, const EnvString& value);
