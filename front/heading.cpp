#include "environment/process_context.h"
#include "front/front.h"
#include "front/report_lines.h"
#include "front/texts.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/text_output.h"

void ShowHeading(bool chainMode) {
    WriteLineEnd();
    if (chainMode) {
        WriteLiteral(ChainTitle);
        WriteLineEnd();
        WriteText(Underline, sizeof ChainTitle - 1);
    } else {
        WriteLiteral(EnvironmentTitle);
        WriteLineEnd();
        WriteLiteral(Underline);
    }
    WriteLineEnd();
    const uint16_t fields[] = {PrefixSeg, PeekWord(PrefixSeg, PspParentOffset), Context.CurrentEnvSeg};
    WriteReport(HeadingLines, fields);
}
