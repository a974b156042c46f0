#include "environment/path_parts.h"
#include "environment/process_context.h"
#include "front/front.h"
#include "front/report_lines.h"
#include "front/texts.h"
#include "runtime/runtime.h"
#include "runtime/text_output.h"

ShortString<127> VarName;
ShortString<127> VarValue;
bool ChainModeSelected;
McbRecord ChainMcb;
int16_t ShellResult;
ShortString<127> ComposedPrompt;

void BindStandardIo(const ShortString<255>& InputName, const ShortString<255>& OutputName) {
    BindOutput(OutputName);
    BindInput(InputName);
}

namespace {

// Both names empty: the DOS standard handles.  Only the binding reads the
// names, so they live in a frame of their own and not in the run's.
void BindDosHandles() {
    ShortString<255> InputName;
    ShortString<255> OutputName;
    InputName.Clear();
    OutputName.Clear();
    BindStandardIo(InputName, OutputName);
}

}  // namespace

void RunSequence() {
    BindDosHandles();
    ParseArguments(VarName, VarValue);
    // A first argument of exactly "/?" asks for the usage text.
    if (VarName.length == 2 && VarName.text[0] == '/' && VarName.text[1] == '?') {
        WriteLiteral(UsageText);
        Halt(0);
    }

    const ShortString<64> programName = PathParts(Context.ProgramPath, PathName);
    ComposedPrompt.Assign(PromptOpen, sizeof PromptOpen - 1);
    ComposedPrompt.Append(programName);
    ComposedPrompt.Append(PromptClose, sizeof PromptClose - 1);

    ChainModeSelected = VarName.Empty();
    ShowHeading(ChainModeSelected);
    if (ChainModeSelected) {
        ShowMcbChain(ChainMcb);
        WriteAddressLine(LastMcbLabel, ChainMcb.McbSegment, ChainMcb.McbOffset);
    } else {
        RunEnvironmentDemo();
    }
    WriteString(programName);
    WriteLiteral(VersionText);
    WriteLineEnd();
    Halt(0);
}
