/*
 * Collects text for standard output in one buffer and writes it out when the buffer fills, before
 * a pause, on an explicit flush or, for a device, at the end of each WriteText. BindOutput resets
 * this state and pushes FlushOutput as an exit hook, so Halt writes what is left. A short write
 * ends the run through RunError.
 */
#include "runtime/text_output.h"
#include "platform/dos_services.h"
#include "runtime/runtime.h"

namespace {

const uint16_t BufferSize = 512;
const uint16_t StandardOutput = 1;
const uint16_t StandardError = 2;

bool OutputIsDevice = true;
uint16_t Buffered = 0;
char Buffer[BufferSize];

// The pauses: none while Pause is null.
void (*Pause)() = nullptr;
uint8_t PageLines;
uint8_t LinesWritten;

void FlushIfDevice() {
    if (OutputIsDevice) FlushOutput();
}

}  // namespace

void FlushOutput() {
    if (Buffered == 0) return;
    uint16_t count = Buffered;
    Buffered = 0;
    if (DosWrite(StandardOutput, Buffer, count) != count) RunError();
}

void BindOutput() {
    Buffered = 0;
    Pause = nullptr;
    OutputIsDevice = DosIsCharDevice(StandardOutput);
    PushExitHook(ExitStep::Output, FlushOutput);
}

void PauseEvery(uint8_t lines, void (*pause)()) {
    PageLines = lines;
    LinesWritten = 0;
    Pause = pause;
}

void WriteText(const char* text, uint16_t length) {
    for (; length > 0; --length) {
        // Tested before a character, not after a line feed, so a full page brings no pause until
        // more text follows.
        if (Pause != nullptr && LinesWritten == PageLines) {
            FlushOutput();
            void (*pause)() = Pause;
            // Null during the callback, so text it writes cannot start another pause.
            Pause = nullptr;
            pause();
            Pause = pause;
            LinesWritten = 0;
        }
        if (Buffered == BufferSize) FlushOutput();
        const char c = *text++;
        Buffer[Buffered++] = c;
        if (c == '\n') ++LinesWritten;
    }
    FlushIfDevice();
}

void WriteChar(char c) { WriteText(&c, 1); }

void WriteInt(int32_t value, uint8_t width, bool grouped) {
    char digits[14];  // -2,147,483,648
    char* first = digits + sizeof digits;
    // Unsigned negation also holds for -2147483648, whose magnitude does not fit int32_t.
    uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    for (uint8_t count = 0;; ++count) {
        if (grouped && count == 3) {
            *--first = ',';
            count = 0;
        }
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        if (magnitude == 0) break;
    }
    if (value < 0) *--first = '-';
    const uint8_t count = static_cast<uint8_t>(digits + sizeof digits - first);
    // The width counts sign and commas: -1234 grouped at width 8 gets two spaces, then -1,234.
    for (; width > count; --width) WriteChar(' ');
    WriteText(first, count);
}

void WriteLineEnd() { WriteText("\r\n", 2); }

void RunError() {
    // Drops pending text, or the FlushOutput that Halt runs could fail and come back here.
    Buffered = 0;
    const char line[] = "Runtime error 101: disk write error\r\n";
    DosWrite(StandardError, line, sizeof line - 1);
    Halt(ExitWriteFailed);
}
