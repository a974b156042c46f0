// The console on the simulated machine: a cursor, a virtual clock in
// milliseconds, a speaker and the BIOS keyboard buffer kept in simulated
// memory at 0040:001Eh..003Dh, filled from the test's scheduled keys as
// the clock passes their time.
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"
#include "platform/sim/vectors.h"
#include "platform/text_output.h"

using sim::M;

namespace {

const uint16_t BufferStart = 0x001E;
const uint16_t BufferEnd = 0x003E;

uint16_t NextSlot(uint16_t offset) {
    offset = static_cast<uint16_t>(offset + 2);
    return offset == BufferEnd ? BufferStart : offset;
}

bool pendingScan = false;
uint8_t pendingScanCode = 0;

void Log(const std::string& entry) { M().consoleLog.push_back(entry); }

// Moves scheduled keys whose time has come into the BIOS buffer.
void DeliverKeys() {
    sim::Machine& m = M();
    while (!m.keys.empty() && m.keys.front().atMs <= m.clockMs) {
        sim::ScheduledKey key = m.keys.front();
        m.keys.pop_front();
        if (key.ctrlBreak) m.breakPending = true;
        sim::PushBiosKey(key.ctrlBreak ? 0 : key.ascii, key.ctrlBreak ? 0 : key.scan);
    }
}

uint16_t Head() { return PeekWord(BiosDataSegment, KeyboardHeadOffset); }
uint16_t Tail() { return PeekWord(BiosDataSegment, KeyboardTailOffset); }

void Advance(uint64_t ms) {
    M().clockMs += ms;
    DeliverKeys();
}

void BreakExit() {
    PokeWord(BiosDataSegment, KeyboardTailOffset, Head());
    M().breakPending = false;
    M().screen += "^C\r\n";
    Halt(255);
}

}  // namespace

namespace sim {

void InitBiosKeyboard() {
    PokeWord(BiosDataSegment, KeyboardHeadOffset, BufferStart);
    PokeWord(BiosDataSegment, KeyboardTailOffset, BufferStart);
    pendingScan = false;
}

void PushBiosKey(uint8_t ascii, uint8_t scan) {
    uint16_t tail = Tail();
    if (NextSlot(tail) == Head()) return;  // buffer full: the BIOS beeps and drops it
    PokeWord(BiosDataSegment, tail, static_cast<uint16_t>(ascii | scan << 8));
    PokeWord(BiosDataSegment, KeyboardTailOffset, NextSlot(tail));
}

void ScheduleKey(uint64_t atMs, uint8_t ascii, uint8_t scan) {
    M().keys.push_back(ScheduledKey{atMs, ascii, scan, false});
}

void ScheduleCtrlBreak(uint64_t atMs) { M().keys.push_back(ScheduledKey{atMs, 0, 0, true}); }

}  // namespace sim

void BiosTeletype(char c) {
    sim::Machine& m = M();
    m.screen += c;
    if (c == '\r') m.cursorColumn = 1;
    else if (c == '\n') ++m.cursorRow;
    else if (c != 7) ++m.cursorColumn;
}

void ConsoleStart() {
    sim::HookVector(0x1B);
    pendingScan = false;
    BindOutputToConsole();
}

uint8_t WhereX() { return M().cursorColumn; }
uint8_t WhereY() { return M().cursorRow; }

void GotoXY(uint8_t column, uint8_t row) {
    Log("GotoXY " + std::to_string(column) + "," + std::to_string(row));
    M().cursorColumn = column;
    M().cursorRow = row;
}

void ClearToEndOfLine() { Log("ClearToEndOfLine"); }

void Delay(uint16_t milliseconds) {
    Log("Delay " + std::to_string(milliseconds));
    Advance(milliseconds);
}

void Sound(uint16_t hertz) {
    M().toneHertz = hertz;
    M().toneStartMs = M().clockMs;
}

void NoSound() {
    sim::Machine& m = M();
    if (m.toneHertz != 0)
        m.beeps.push_back(sim::BeepRecord{m.toneHertz, m.toneStartMs, m.clockMs - m.toneStartMs});
    m.toneHertz = 0;
}

bool KeyPressed() {
    DeliverKeys();
    return pendingScan || Head() != Tail();
}

char ReadKey() {
    if (pendingScan) {
        pendingScan = false;
        return static_cast<char>(pendingScanCode);
    }
    DeliverKeys();
    while (Head() == Tail()) {
        // Nothing will ever arrive: a wait without keys is a hang.
        if (M().keys.empty()) throw sim::HangDetected{};
        M().clockMs = M().keys.front().atMs;
        DeliverKeys();
    }
    uint16_t head = Head();
    uint16_t key = PeekWord(BiosDataSegment, head);
    PokeWord(BiosDataSegment, KeyboardHeadOffset, NextSlot(head));
    if (M().breakPending) BreakExit();
    uint8_t ascii = static_cast<uint8_t>(key);
    if (ascii == 0) {
        pendingScan = true;
        pendingScanCode = static_cast<uint8_t>(key >> 8);
    }
    return static_cast<char>(ascii);
}

uint16_t BiosGetCursorShape() { return M().cursorShape; }
void BiosSetCursorShape(uint16_t shape) {
    Log("SetCursorShape " + std::to_string(shape));
    M().cursorShape = shape;
}

void DisableInterrupts() { M().interruptsEnabled = false; }
void EnableInterrupts() { M().interruptsEnabled = true; }
