#include "arena/mcb.h"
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

// SetEnvVar on the program's own block.  A block that another program
// owns (a loader may name its own in the PSP), or none, is not written:
// a change finds no room there, and a deletion with nothing to delete
// needs none.
bool SetOwnEnvVar(const EnvString& name, const EnvString& value, uint16_t segment) {
    if (IsOwnBlock(segment)) return SetEnvVar(name, value, segment);
    return value.Empty() && GetEnvVar(name, segment).Empty();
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
    if (NameHoldsEquals(name)) WriteReport(NameEqualsMessage);
    else if (!SetOwnEnvVar(name, value, current)) WriteReport(NoRoomMessage);
    WriteValueLine(AfterValueLabel, name, current);
    WaitForEnter();
    const int16_t shellResult = Shell(EnvString{});
    WriteReport(ShellResultLabel);
    WriteInt(shellResult, 0);
    WriteLineEnd();
}
