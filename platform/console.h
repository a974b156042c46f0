// The console service and the BIOS calls of the keypress wait.
#pragma once
#include <stdint.h>

// Hooks INT 1Bh (Ctrl-Break).
void ConsoleStart();

// INT 10h AH=0Eh on page 0: one character at the cursor, as teletype.
void BiosTeletype(char c);

// 1-based cursor column and row on page 0.
uint8_t WhereX();
uint8_t WhereY();
void GotoXY(uint8_t column, uint8_t row);
void ClearToEndOfLine();

// Portable (runtime/delay.cpp), over the two BIOS services below.
void Delay(uint16_t milliseconds);
// INT 15h AH=86h: waits CX:DX microseconds; false when the carry came back
// set, whether or not the BIOS waited.
bool BiosWait(uint32_t microseconds);
// The low word of the BIOS tick count at 0040:006Ch, 18.2 ticks a second,
// read in one access.
uint16_t BiosTicks();
void Sound(uint16_t hertz);
void NoSound();

bool KeyPressed();
// A key without a character code reads as 0, then its scan code.  After
// Ctrl-Break: empties the keyboard buffer and calls BreakExit.
char ReadKey();
// The runtime's end after Ctrl-Break: ^C and a new line on the screen,
// exit code 255.
[[noreturn]] void BreakExit();

// INT 10h AH=03h (page 0): CX, the cursor shape.  INT 10h AH=01h sets
// it: CH start, CL end line.
uint16_t GetCursorShape();
void BiosSetCursorShape(uint16_t shape);

// Empties the BIOS keyboard buffer: the tail word set to the head word,
// with interrupts off so that no key lands between the two.
void FlushKeyboard();

void DisableInterrupts();
void EnableInterrupts();

// The BIOS data area and its keyboard buffer's head and tail words, for
// the console's own implementations and the tests; the byte of the text
// rows less one, which an EGA or later BIOS keeps (0 on a CGA or MDA).
enum : uint16_t {
    BiosDataSegment = 0x0040,
    KeyboardHeadOffset = 0x001A,
    KeyboardTailOffset = 0x001C,
    BiosRowsOffset = 0x0084,
};
