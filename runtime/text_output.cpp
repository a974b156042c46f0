/*
 * Characters and numbers pass through WriteText into one static buffer, which FlushOutput empties.
 * BindOutput comes before the first write, since it discards what is buffered, picks device or
 * file behaviour and registers the exit flush. A short write leads from FlushOutput to RunError,
 * which halts.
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
    OutputIsDevice = DosIsCharDevice(StandardOutput);
    PushExitHook(ExitStep::Output, FlushOutput);
}

void WriteText(const char* text, uint16_t length) {
    for (; length > 0; --length) {
        if (Buffered == BufferSize) FlushOutput();
        Buffer[Buffered++] = *text++;
    }
    FlushIfDevice();
}

void WriteChar(char c) { WriteText(&c, 1); }

void WriteInt(int32_t value, uint8_t width) {
    char digits[11];  // -2147483648
    char* first = digits + sizeof digits;
    // Negating as unsigned avoids signed overflow: -2147483648 gives 2147483648, whose ten digits
    // and sign fill all eleven bytes.
    uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--first = '-';
    const uint8_t count = static_cast<uint8_t>(digits + sizeof digits - first);
    for (; width > count; --width) WriteChar(' ');
    WriteText(first, count);
}

void WriteLineEnd() { WriteText("\r\n", 2); }

void RunError() {
    // Halt runs FlushOutput as an exit hook; with the count at 0 it returns at once instead of
    // failing into RunError again.
    Buffered = 0;
    const char line[] = "Runtime error 101: disk write error\r\n";
    DosWrite(StandardError, line, sizeof line - 1);
    Halt(ExitWriteFailed);
}
