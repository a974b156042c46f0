// The console service and the BIOS calls of the keypress wait.
#pragma once
#include <stdint.h>

// Hooks INT 1Bh (Ctrl-Break) and binds output to the console.
void ConsoleStart();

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
// Ctrl-Break: empties the keyboard buffer, shows ^C and a new line, and
// halts with exit code 255.
char ReadKey();

// INT 10h AH=03h (page 0): CX.  INT 10h AH=01h: CH start, CL end line.
uint16_t BiosGetCursorShape();
void BiosSetCursorShape(uint16_t shape);

void DisableInterrupts();
void EnableInterrupts();

enum : uint16_t {
    BiosDataSegment = 0x0040,
    KeyboardHeadOffset = 0x001A,
    KeyboardTailOffset = 0x001C,
};
