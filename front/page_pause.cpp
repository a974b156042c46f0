// /P: the prompt on the screen's last row after each screenful.  Any key
// goes on; Ctrl-C and Ctrl-Break end the run as Ctrl-Break does at the
// Enter prompt, with exit code 255.  The cursor stays as it is.
#include "front/front.h"
#include "front/texts.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "runtime/text_output.h"

namespace {

const uint8_t CtrlC = 3;
// A CGA or an MDA keeps no row count: 25 rows.
const uint8_t DefaultRows = 25;

// The prompt, written to the console; the key; then its row cleared for
// the next line.  Keys typed before the prompt showed do not answer it.
void PauseForKey() {
    WriteLiteral(PausePrompt);
    const uint8_t row = WhereY();
    FlushKeyboard();
    const char key = ReadKey();
    if (key == 0) ReadKey();  // the scan code of a key without a character
    if (key == CtrlC) {
        FlushKeyboard();
        BreakExit();
    }
    GotoXY(1, row);
    ClearToEndOfLine();
}

}  // namespace

void PauseEachScreen() {
    if (!DosIsConsoleOutput(1)) return;
    const uint8_t lastRow = PeekByte(BiosDataSegment, BiosRowsOffset);
    PauseEvery(lastRow != 0 ? lastRow : DefaultRows - 1, PauseForKey);
}
