// The console on a PC BIOS: INT 10h video, INT 16h keyboard, the PIT's
// channel 2 for the speaker, INT 15h AH=86h (or the BIOS tick) for delays.
#include "platform/console.h"
#include "platform/dos/int_call.h"
#include "platform/dos/resident.h"
#include "platform/memory.h"

// Video BIOS calls: some BIOSes return AX changed (AH=03h gives 0) or lose
// BP, so AX is always an output and BP is kept around the call.
#define VIDEO_BIOS "pushw %%bp\n\tint $0x10\n\tpopw %%bp"

namespace {

bool PendingScan = false;
uint8_t PendingScanCode;

struct Cursor {
    uint8_t column, row;  // 0-based, as the BIOS has them
};

Cursor CursorPosition() {
    uint16_t ax = 0x0300, dx, cx;
    asm volatile(VIDEO_BIOS : "+a"(ax), "=d"(dx), "=c"(cx) : "b"(0) : "cc");
    return Cursor{static_cast<uint8_t>(dx), static_cast<uint8_t>(dx >> 8)};
}

void SetCursorPosition(Cursor c) {
    uint16_t ax = 0x0200;
    asm volatile(VIDEO_BIOS
                 : "+a"(ax)
                 : "b"(0), "d"(static_cast<uint16_t>(c.row << 8 | c.column))
                 : "cc");
}

const uint16_t BiosTickOffset = 0x006C;
const uint16_t BiosColumnsOffset = 0x004A;

// Bit 7 of the BIOS break flag byte: FreeDOS acts on it again at exit.
const uint16_t BiosBreakOffset = 0x0071;

void EndOnBreak() {
    BreakFlag = 0;
    PokeByte(BiosDataSegment, BiosBreakOffset,
             static_cast<uint8_t>(PeekByte(BiosDataSegment, BiosBreakOffset) & 0x7F));
    FlushKeyboard();
    BreakExit();
}

}  // namespace

void BiosTeletype(char c) {
    uint16_t ax = static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(c));
    asm volatile(VIDEO_BIOS : "+a"(ax) : "b"(0) : "cc");
}

void ConsoleStart() { HookVector(0x1B, BreakHandler); }

uint8_t WhereX() { return static_cast<uint8_t>(CursorPosition().column + 1); }
uint8_t WhereY() { return static_cast<uint8_t>(CursorPosition().row + 1); }

void GotoXY(uint8_t column, uint8_t row) {
    SetCursorPosition(Cursor{static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1)});
}

void ClearToEndOfLine() {
    Cursor at = CursorPosition();
    uint16_t columns = PeekWord(BiosDataSegment, BiosColumnsOffset);
    if (at.column >= columns) return;
    uint16_t attribute;  // of the cell under the cursor
    asm volatile(VIDEO_BIOS : "=a"(attribute) : "a"(0x0800), "b"(0) : "cc");
    // AH=09h writes the blanks without moving the cursor.
    uint16_t ax = 0x0920;
    asm volatile(VIDEO_BIOS
                 : "+a"(ax)
                 : "b"(attribute >> 8), "c"(columns - at.column)
                 : "cc");
}

bool BiosWait(uint32_t microseconds) {
    Registers r;
    r.ax = 0x8600;  // AH comes back as the status
    r.cx = static_cast<uint16_t>(microseconds >> 16);
    r.dx = static_cast<uint16_t>(microseconds);
    return !IntCall<0x15, UsesCx | UsesDx>(r);
}

uint16_t BiosTicks() {
    // One word load: the timer interrupt cannot split it.
    uint16_t ticks;
    asm volatile("movw %w1, %%fs\n\t"
                 "movw %%fs:%c2, %0"
                 : "=r"(ticks)
                 : "r"(BiosDataSegment), "i"(BiosTickOffset)
                 : "memory");
    return ticks;
}

void Sound(uint16_t hertz) {
    if (hertz < 19) hertz = 19;  // the divisor must fit in 16 bits
    uint16_t divisor = static_cast<uint16_t>(1193182u / hertz);
    asm volatile("movb $0xB6, %%al\n\t"
                 "outb %%al, $0x43\n\t"
                 "movb %%bl, %%al\n\t"
                 "outb %%al, $0x42\n\t"
                 "movb %%bh, %%al\n\t"
                 "outb %%al, $0x42\n\t"
                 "inb $0x61, %%al\n\t"
                 "orb $3, %%al\n\t"
                 "outb %%al, $0x61"
                 :
                 : "b"(divisor)
                 : "eax", "cc");
}

void NoSound() {
    asm volatile("inb $0x61, %%al\n\t"
                 "andb $0xFC, %%al\n\t"
                 "outb %%al, $0x61"
                 :
                 :
                 : "eax", "cc");
}

bool KeyPressed() {
    if (PendingScan || BreakFlag) return true;
    uint8_t none;
    uint16_t ax = 0x0100;  // AX comes back as the waiting key
    asm volatile("int $0x16\n\t"
                 "setz %0"
                 : "=q"(none), "+a"(ax)
                 :
                 : "cc");
    return !none;
}

char ReadKey() {
    if (PendingScan) {
        PendingScan = false;
        return static_cast<char>(PendingScanCode);
    }
    if (BreakFlag) EndOnBreak();
    uint16_t key;
    asm volatile("int $0x16" : "=a"(key) : "a"(0x0000) : "cc");
    if (BreakFlag) EndOnBreak();
    if (static_cast<uint8_t>(key) == 0) {
        PendingScan = true;
        PendingScanCode = static_cast<uint8_t>(key >> 8);
    }
    return static_cast<char>(key);
}

uint16_t GetCursorShape() {
    uint16_t ax = 0x0300, cx, dx;
    asm volatile(VIDEO_BIOS : "+a"(ax), "=c"(cx), "=d"(dx) : "b"(0) : "cc");
    return cx;
}

void BiosSetCursorShape(uint16_t shape) {
    uint16_t ax = 0x0100;
    asm volatile(VIDEO_BIOS : "+a"(ax) : "c"(shape) : "cc");
}

void FlushKeyboard() {
    DisableInterrupts();
    PokeWord(BiosDataSegment, KeyboardTailOffset, PeekWord(BiosDataSegment, KeyboardHeadOffset));
    EnableInterrupts();
}

void DisableInterrupts() { asm volatile("cli" : : : "memory"); }
void EnableInterrupts() { asm volatile("sti" : : : "memory"); }
