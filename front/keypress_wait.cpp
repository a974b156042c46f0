#include "front/keypress_wait.h"
#include "platform/console.h"
#include "runtime/runtime.h"
#include "runtime/text_output.h"

namespace {

// Seven entries: the position runs modulo 7, so the turns do not line up
// with the four-step look of the spinner.
const char SpinnerChars[7] = {'-', '\\', '|', '/', '-', '\\', '|'};

// LF before CR: the prompt opens a fresh row and starts in its column 1.
// 11h D9h draw the Enter key in code page 437.
const char Prompt[] = "\n\rPress Enter\x11\xD9 to continue... ";

const uint16_t BeepHertz = 2000;
const uint16_t BeepMilliseconds = 100;
const uint16_t TurnMilliseconds = 55;
const uint8_t CarriageReturn = 13;

const uint8_t CursorHiddenBit = 0x20;

uint16_t ShapeBeforeWait;

void RestoreCursorShape() { BiosSetCursorShape(ShapeBeforeWait); }

}  // namespace

void SetCursorVisible(bool visible) {
    uint16_t shape = GetCursorShape();
    uint8_t start = static_cast<uint8_t>(shape >> 8);
    if (visible) start &= static_cast<uint8_t>(~CursorHiddenBit);
    else start |= CursorHiddenBit;
    BiosSetCursorShape(static_cast<uint16_t>(start << 8 | (shape & 0x00FF)));
}

void Beep(uint16_t frequency, uint16_t duration) {
    Sound(frequency);
    Delay(duration);
    NoSound();
}

void WaitForEnter() {
    // Ctrl-Break and a failed write leave through Halt, past the closing
    // steps; the hook gives the user's cursor back on those ways too.
    ShapeBeforeWait = GetCursorShape();
    PushExitHook(ExitStep::Cursor, RestoreCursorShape);
    SetCursorVisible(false);
    WriteLiteral(Prompt);
    uint8_t column = WhereX();
    uint8_t row = WhereY();
    FlushKeyboard();
    uint8_t position = 0;
    bool done = false;
    while (!done) {
        if (++position == sizeof SpinnerChars) position = 0;
        WriteChar(SpinnerChars[position]);
        GotoXY(column, row);
        Delay(TurnMilliseconds);
        if (KeyPressed()) {
            uint8_t key = static_cast<uint8_t>(ReadKey());
            if (key == 0) key = static_cast<uint8_t>(ReadKey());
            if (key == CarriageReturn) done = true;
            else Beep(BeepHertz, BeepMilliseconds);
        }
    }
    GotoXY(1, row);
    ClearToEndOfLine();
    FlushKeyboard();
    SetCursorVisible(true);
    PopExitHook(RestoreCursorShape);
}
