/*
 * Writes the opening lines of a report and the closing line of a run. Titles go through
 * WriteTitle, which sets an underline beneath them, and ShowHeading follows its title with the PSP
 * lines; a caller with a title of its own uses ShowReportTitle and ShowPspLines separately.
 */
#include "environment/path_parts.h"
#include "environment/process_context.h"
#include "front/front.h"
#include "front/report_lines.h"
#include "front/texts.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "runtime/text_output.h"

namespace {

void WriteTitle(const char* title, uint16_t length, uint16_t underline) {
    WriteLineEnd();
    WriteText(title, length);
    WriteLineEnd();
    // The underline is a prefix of Underline, so a count above that text's length would read past
    // its end.
    WriteText(Underline, underline);
    WriteLineEnd();
}

}  // namespace

void ShowTitle(bool chainMode) {
    // The chain title's underline is as long as the title, the other one
    // character longer.
    if (chainMode) WriteTitle(ChainTitle, sizeof ChainTitle - 1, sizeof ChainTitle - 1);
    else WriteTitle(EnvironmentTitle, sizeof EnvironmentTitle - 1, sizeof Underline - 1);
}

void ShowReportTitle(const char* title, uint16_t length) { WriteTitle(title, length, length); }

void ShowPspLines() {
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
