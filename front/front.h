// The run sequence and the reports of the two modes.
#pragma once
#include <stdint.h>
#include "arena/mcb.h"
#include "runtime/short_string.h"

extern ShortString<127> VarName;
extern ShortString<127> VarValue;
extern bool ChainModeSelected;
extern McbRecord ChainMcb;
extern int16_t ShellResult;
// "$e[1m[" NAME "] $e[0m$p$g", composed by the run sequence; no output uses it.
extern ShortString<127> ComposedPrompt;

// Runtime start, process context, console start, run sequence; never returns.
extern "C" [[noreturn]] void ProgramStart();
[[noreturn]] void RunSequence();

void BindStandardIo(const ShortString<255>& InputName, const ShortString<255>& OutputName);
void ParseArguments(ShortString<127>& name, ShortString<127>& value);
void ShowHeading(bool chainMode);
void ShowMcbChain(McbRecord& record);
void ShowMcbBlock(const McbRecord& record, int16_t BlockNumber);
void RunEnvironmentDemo();
