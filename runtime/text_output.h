// The standard output text file.  Every write is checked: a DOS error or a
// short write stops the program with runtime error 101.  On a character
// device each write goes out at once; to a file, output is buffered and
// flushed when the buffer fills and when the program ends.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

// Binds standard output to DOS standard output (handle 1), so that it can
// be redirected, with nothing buffered yet; Halt flushes it.  Standard
// input is DOS handle 0 from the start and nothing reads it.
void BindOutput();

void WriteText(const char* text, uint16_t length);
template <uint16_t N>
inline void WriteLiteral(const char (&literal)[N]) { WriteText(literal, N - 1); }
template <uint8_t Capacity>
inline void WriteString(const ShortString<Capacity>& s) { WriteText(s.text, s.length); }
void WriteChar(char c);
// Decimal, right-aligned in `width` columns (0: digits only); `grouped`,
// with a comma between each three digits.
void WriteInt(int32_t value, uint8_t width, bool grouped = false);
void WriteLineEnd();  // CR LF

// Hands buffered output to DOS; called before a child runs and at exit.
void FlushOutput();

// From now on, after every `lines` line feeds written, `pause` runs before
// the next byte, with what was written handed to DOS first; its own
// writes are not counted.  BindOutput turns the pauses off.
void PauseEvery(uint8_t lines, void (*pause)());

// A failed write: drops buffered output, writes "Runtime error 101: disk
// write error" to standard error and halts with 101.
[[noreturn]] void RunError();

