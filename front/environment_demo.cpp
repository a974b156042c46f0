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
void WriteValueLine(const char* label, const EnvString& name, uint16_t segment) {
    WriteReport(label);
    WriteString(name);
    WriteReport(ValueOpen);
    WriteString(GetEnvVar(name, segment));
    WriteReport(ValueClose);
}

}  // namespace

void RunEnvironmentDemo(const EnvString& name, const EnvString& value) {
    const uint16_t master = Context.MasterEnvSeg;
    const uint16_t current = Context.CurrentEnvSeg;
    const uint16_t fields[] = {
        Context.RootMcb.McbSegment, Context.RootMcb.McbOffset,
        master, EnvMaxSize(master), EnvUsedSize(master),
        current, EnvUsedSize(current),
    };
    static_assert(FieldCount(EnvironmentSizes) == sizeof fields / sizeof fields[0]);
    WriteReport(EnvironmentSizes, fields);
    WriteValueLine(MasterValueLabel, name, master);
    WriteValueLine(CurrentValueLabel, name, current);
    if (!SetEnvVar(name, value, current)) WriteReport(NoRoomMessage);
    WriteValueLine(AfterValueLabel, name, current);
    WaitForEnter();
    const int16_t shellResult = Shell(EnvString{});
    WriteReport(ShellResultLabel);
    WriteInt(shellResult, 0);
    WriteLineEnd();
}
