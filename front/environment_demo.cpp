#include "environment/environment.h"
#include "environment/process_context.h"
#include "front/front.h"
#include "front/keypress_wait.h"
#include "front/report_lines.h"
#include "front/texts.h"
#include "runtime/text_output.h"
#include "shell/shell.h"

namespace {

// label NAME="value", the value as the block at `segment` holds it now.
void WriteValueLine(const char* label, uint16_t segment) {
    WriteReport(label);
    WriteString(VarName);
    WriteReport(ValueOpen);
    WriteString(GetEnvVar(VarName, segment));
    WriteReport(ValueClose);
}

}  // namespace

void RunEnvironmentDemo() {
    const uint16_t master = Context.MasterEnvSeg;
    const uint16_t current = Context.CurrentEnvSeg;
    const uint16_t fields[] = {
        Context.RootMcb.McbSegment, Context.RootMcb.McbOffset,
        master, EnvMaxSize(master), EnvUsedSize(master),
        current, EnvUsedSize(current),
    };
    WriteReport(EnvironmentSizes, fields);
    WriteValueLine(MasterValueLabel, master);
    WriteValueLine(CurrentValueLabel, current);
    if (!SetEnvVar(VarName, VarValue, current)) WriteReport(NoRoomMessage);
    WriteValueLine(AfterValueLabel, current);
    WaitForEnter();
    ShellResult = Shell(ShortString<127>{});
    WriteReport(ShellResultLabel);
    WriteInt(ShellResult, 0);
    WriteLineEnd();
}
