// The standard output text file.  Bound to the console at start, to a DOS
// handle (or a file) by BindOutput.  Every write is checked: a DOS error or
// a short write stops the program with runtime error 101.  On a character
// device each write goes out at once; to a file, output is buffered and
// flushed when the buffer fills and before the program ends.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

// Empty name: DOS standard output (handle 1).  Otherwise a file created for
// writing; failure stops the program with the DOS error code.
void BindOutput(const ShortString<255>& name);
// Empty name: DOS standard input (handle 0).  Otherwise a file opened for
// reading.  Nothing in the program reads it.
void BindInput(const ShortString<255>& name);
// Writes straight to the screen through the BIOS, bypassing DOS.
void BindOutputToConsole();

void WriteText(const char* text, uint16_t length);
template <uint16_t N>
inline void WriteLiteral(const char (&literal)[N]) { WriteText(literal, N - 1); }
template <uint8_t Capacity>
inline void WriteString(const ShortString<Capacity>& s) { WriteText(s.text, s.length); }
void WriteChar(char c);
// Decimal, right-aligned in `width` columns (0: digits only).
void WriteInt(int32_t value, uint8_t width);
void WriteLineEnd();  // CR LF

// Hands buffered output to DOS; called before a child runs and at exit.
void FlushOutput();
// Drops buffered output without writing it (the error exit).
void DiscardOutput();

// How many DOS write calls the output has made (for measurements).
extern uint32_t OutputWriteCalls;
