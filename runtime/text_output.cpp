#include "runtime/text_output.h"
#include "platform/dos.h"
#include "runtime/runtime.h"

void BiosTeletype(char c);  // console target

namespace {

enum class Sink : uint8_t { Console, Handle };

const uint16_t BufferSize = 512;

Sink sink = Sink::Console;
uint16_t outputHandle = 1;
bool outputIsDevice = true;
uint16_t buffered = 0;
char buffer[BufferSize];

// A name as an ASCIIZ string, in a buffer of 256 bytes.
void ToAsciiz(const ShortString<255>& name, char* out) {
    for (uint8_t i = 0; i < name.length; ++i) out[i] = name.text[i];
    out[name.length] = 0;
}

void FlushIfDevice() {
    if (outputIsDevice) FlushOutput();
}

}  // namespace

uint32_t OutputWriteCalls = 0;

void FlushOutput() {
    if (buffered == 0) return;
    uint16_t count = buffered;
    buffered = 0;
    if (sink == Sink::Console) {
        for (uint16_t i = 0; i < count; ++i) BiosTeletype(buffer[i]);
        return;
    }
    ++OutputWriteCalls;
    if (DosWrite(outputHandle, buffer, count) != count) RunError(101);
}

void DiscardOutput() { buffered = 0; }

void BindOutputToConsole() {
    FlushOutput();
    sink = Sink::Console;
    outputIsDevice = true;
}

void BindOutput(const ShortString<255>& name) {
    FlushOutput();
    uint16_t handle = 1;
    if (!name.Empty()) {
        char asciiz[256];
        ToAsciiz(name, asciiz);
        int32_t result = DosCreateWrite(asciiz);
        if (result < 0) RunError(static_cast<uint8_t>(-result));
        handle = static_cast<uint16_t>(result);
    }
    sink = Sink::Handle;
    outputHandle = handle;
    outputIsDevice = DosIsCharDevice(handle);
}

void BindInput(const ShortString<255>& name) {
    if (name.Empty()) return;  // DOS handle 0 stays standard input
    char asciiz[256];
    ToAsciiz(name, asciiz);
    int32_t result = DosOpenRead(asciiz);
    if (result < 0) RunError(static_cast<uint8_t>(-result));
}

void WriteText(const char* text, uint16_t length) {
    for (; length > 0; --length) {
        if (buffered == BufferSize) FlushOutput();
        buffer[buffered++] = *text++;
    }
    FlushIfDevice();
}

void WriteChar(char c) { WriteText(&c, 1); }

void WriteInt(int32_t value, uint8_t width) {
    char digits[11];  // -2147483648
    char* first = digits + sizeof digits;
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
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
