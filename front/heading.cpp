/*
 * Writes the opening lines of a run and its closing line. The PSP lines and the sign-off take
 * values from Context, so InitProcessContext must have run before them.
 */
#include "environment/path_parts.h"
#include "environment/process_context.h"
#include "front/front.h"
#include "front/report_lines.h"
#include "front/texts.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "runtime/text_output.h"

void ShowTitle(bool chainMode) {
    WriteLineEnd();
    // The chain title's underline is as long as the title, the other one
    // character longer.
    const char* title = EnvironmentTitle;
    uint16_t length = sizeof EnvironmentTitle - 1;
    uint16_t underline = sizeof Underline - 1;
    if (chainMode) {
        title = ChainTitle;
        // The underline's characters come from Underline, so that text must be at least as long as
        // ChainTitle.
        length = underline = sizeof ChainTitle - 1;
    }
    WriteText(title, length);
    WriteLineEnd();
    WriteText(Underline, underline);
    WriteLineEnd();
}

void ShowPspLines() {
    // The order must follow the marks in PspLines: the assertion below compares only the counts.
    const uint16_t fields[] = {PrefixSeg, PeekWord(PrefixSeg, PspParentOffset),
                               Context.CurrentEnvSeg};
    static_assert(FieldCount(PspLines) == sizeof fields / sizeof fields[0]);
    WriteReport(PspLines, fields);
}

void ShowHeading(bool chainMode) {
    ShowTitle(chainMode);
    ShowPspLines();
}

void ShowSignOff() {
    WriteString(PathParts(Context.ProgramPath, PathName));
    WriteLiteral(VersionText);
    WriteLineEnd();
}
