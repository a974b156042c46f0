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
// A switch's title (front/texts.h), underlined to its length.
void ShowReportTitle(const char* title, uint16_t length);
template <uint16_t N>
inline void ShowReportTitle(const char (&title)[N]) { ShowReportTitle(title, N - 1); }
void ShowPspLines();

// The chain report from the first MCB, each block as it is read, and its
// closing line; `record` is left describing the last block.
void ShowMcbChain(McbRecord& record);
void ShowMcbBlock(const McbRecord& record, int16_t blockNumber);
void ShowChainReport(McbRecord& record);
// The program's name and the version text, the last line of every run.
void ShowSignOff();

// The first argument, when it is a switch (front/switches.cpp): the
// switches that it and the arguments behind it give.  /?, /H and -?
// write the usage text, a switch that is none its line; both end the run.
enum SwitchSet : uint8_t {
    SwitchPrograms = 1,  // /C
    SwitchDosData = 2,   // /D
    SwitchPause = 4,     // /P
};
uint8_t TakeSwitches(const EnvString& first);
// /P: a pause after each screen (front/page_pause.cpp), when standard
// output is the console.
void PauseEachScreen();
// ARENA /C (front/program_report.cpp) and ARENA /D (front/dos_report.cpp),
// each after its heading.
void ShowProgramReport();
void ShowDosDataReport();

void RunEnvironmentDemo(const EnvString& name, const EnvString& value);
