// The console on the simulated machine: a cursor, a virtual clock in
// milliseconds, a speaker and the BIOS keyboard buffer kept in simulated
// memory at 0040:001Eh..003Dh, filled from the test's scheduled keys as
// the clock passes their time.
#include "platform/console.h"

#include <functional>
#include <utility>

#include "platform/memory.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"
#include "platform/sim/hook_vector.h"

using sim::M;

namespace {

const uint16_t BufferStart = 0x001E;
const uint16_t BufferEnd = 0x003E;

uint16_t NextSlot(uint16_t offset) {
    offset = static_cast<uint16_t>(offset + 2);
    return offset == BufferEnd ? BufferStart : offset;
}

bool PendingScan = false;
uint8_t PendingScanCode = 0;
uint64_t LastKeyMs = 0;
std::function<void(uint16_t)> DelayCallback;
sim::BiosWaitKind BiosWaitBehaviour = sim::BiosWaitKind::Waits;
// A tick read at the instant of the one before is a busy poll: the clock
// moves on by 1 ms, so that a loop on the tick count comes to its end.
bool TickRead = false;
uint64_t TickReadMs = 0;

// A program that polls for a key that never comes (none scheduled, or
// interrupts left off) would spin for ever; after this much virtual time
// since the last key arrived or was read the sim gives up.
const uint64_t HangAfterMs = 10u * 60u * 1000u;

void Log(const std::string& entry) { M().consoleLog.push_back(entry); }

// Moves scheduled keys whose time has come into the BIOS buffer.  With
// interrupts off the keyboard interrupt waits, and so do the keys.
void DeliverKeys() {
    sim::Machine& m = M();
    if (!m.interruptsEnabled) return;
    while (!m.keys.empty() && m.keys.front().atMs <= m.clockMs) {
        sim::ScheduledKey key = m.keys.front();
        m.keys.pop_front();
        if (key.ctrlBreak) m.breakPending = true;
        LastKeyMs = key.atMs;
        sim::PushBiosKey(key.ctrlBreak ? 0 : key.ascii, key.ctrlBreak ? 0 : key.scan);
    }
}

uint16_t Head() { return PeekWord(BiosDataSegment, KeyboardHeadOffset); }
uint16_t Tail() { return PeekWord(BiosDataSegment, KeyboardTailOffset); }

void Advance(uint64_t ms) {
    M().clockMs += ms;
    DeliverKeys();
}

// As on DOS: the buffer emptied, then the runtime's end.
void EndOnBreak() {
    M().breakPending = false;
    FlushKeyboard();
    BreakExit();
}

}  // namespace

namespace sim {

void InitBiosKeyboard() {
    PokeWord(BiosDataSegment, KeyboardHeadOffset, BufferStart);
    PokeWord(BiosDataSegment, KeyboardTailOffset, BufferStart);
    PendingScan = false;
    LastKeyMs = 0;
    DelayCallback = nullptr;
    BiosWaitBehaviour = BiosWaitKind::Waits;
    TickRead = false;
}

void SetBiosWait(BiosWaitKind kind) { BiosWaitBehaviour = kind; }

uint32_t TicksAt(uint64_t ms) { return static_cast<uint32_t>(ms * 1193182u / 65536000u); }

void OnDelay(std::function<void(uint16_t)> callback) { DelayCallback = std::move(callback); }

// The keyboard interrupt's own work: its reads and its store are not the
// program's, wherever the head and tail words send them.
void PushBiosKey(uint8_t ascii, uint8_t scan) {
    DosAtWork bios;
    uint16_t tail = Tail();
    if (NextSlot(tail) == Head()) return;  // buffer full: the BIOS beeps and drops it
    PokeWord(BiosDataSegment, tail, static_cast<uint16_t>(ascii | scan << 8));
    PokeWord(BiosDataSegment, KeyboardTailOffset, NextSlot(tail));
}

namespace {
// Kept in time order; keys of the same time stay in the order given.
void Schedule(const ScheduledKey& key) {
    std::deque<ScheduledKey>& keys = M().keys;
    auto at = keys.end();
    while (at != keys.begin() && (at - 1)->atMs > key.atMs) --at;
    keys.insert(at, key);
}
}  // namespace

void ScheduleKey(uint64_t atMs, uint8_t ascii, uint8_t scan) {
    Schedule(ScheduledKey{atMs, ascii, scan, false});
}

void ScheduleCtrlBreak(uint64_t atMs) { Schedule(ScheduledKey{atMs, 0, 0, true}); }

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
    PendingScan = false;
}

uint8_t WhereX() { return M().cursorColumn; }
uint8_t WhereY() { return M().cursorRow; }

void GotoXY(uint8_t column, uint8_t row) {
    Log("GotoXY " + std::to_string(column) + "," + std::to_string(row));
    M().cursorColumn = column;
    M().cursorRow = row;
}

void ClearToEndOfLine() { Log("ClearToEndOfLine"); }

bool BiosWait(uint32_t microseconds) {
    const uint16_t milliseconds = static_cast<uint16_t>(microseconds / 1000u);
    Log("Delay " + std::to_string(milliseconds));
    if (DelayCallback) DelayCallback(milliseconds);
    if (BiosWaitBehaviour != sim::BiosWaitKind::CarryAtOnce) Advance(milliseconds);
    sim::Machine& m = M();
    bool keyWillCome = !m.keys.empty() && m.interruptsEnabled;
    if (!keyWillCome && m.clockMs - LastKeyMs > HangAfterMs) throw sim::HangDetected{};
    return BiosWaitBehaviour == sim::BiosWaitKind::Waits;
}

uint16_t BiosTicks() {
    if (TickRead && TickReadMs == M().clockMs) Advance(1);
    TickRead = true;
    TickReadMs = M().clockMs;
    return static_cast<uint16_t>(sim::TicksAt(M().clockMs));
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
    return PendingScan || Head() != Tail();
}

char ReadKey() {
    if (PendingScan) {
        PendingScan = false;
        return static_cast<char>(PendingScanCode);
    }
    DeliverKeys();
    while (Head() == Tail()) {
        // Nothing will ever arrive: a wait without keys is a hang.
        if (M().keys.empty() || !M().interruptsEnabled) throw sim::HangDetected{};
        M().clockMs = M().keys.front().atMs;
        DeliverKeys();
    }
    LastKeyMs = M().clockMs;
    uint16_t head = Head();
    uint16_t key = PeekWord(BiosDataSegment, head);
    PokeWord(BiosDataSegment, KeyboardHeadOffset, NextSlot(head));
    if (M().breakPending) EndOnBreak();
    uint8_t ascii = static_cast<uint8_t>(key);
    if (ascii == 0) {
        PendingScan = true;
        PendingScanCode = static_cast<uint8_t>(key >> 8);
    }
    return static_cast<char>(ascii);
}

uint16_t GetCursorShape() { return M().cursorShape; }
void BiosSetCursorShape(uint16_t shape) {
    Log("SetCursorShape " + std::to_string(shape));
    M().cursorShape = shape;
}

void FlushKeyboard() {
    DisableInterrupts();
    PokeWord(BiosDataSegment, KeyboardTailOffset, Head());
    EnableInterrupts();
}

void DisableInterrupts() {
    Log("cli");
    M().interruptsEnabled = false;
}

void EnableInterrupts() {
    Log("sti");
    M().interruptsEnabled = true;
}
