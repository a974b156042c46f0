// The resident part's symbols that the C++ of the DOS target shares with
// resident.S: what stays in memory while a child runs with the rest of the
// program's block saved away (platform/swap.h).
#pragma once
#include <stdint.h>

// Data of the resident part, placed by link.ld in front of the stack.
#define RESIDENT __attribute__((section(".resident.data"), used))

// The INT 1Bh and 23h handlers set BreakFlag; the INT 24h handler fails
// the call.

extern "C" volatile uint8_t BreakFlag;
extern "C" char BreakHandler[];
extern "C" char CriticalErrorHandler[];

// Saves vector `number` in the resident table and points it at `handler`,
// an offset in the program's segment (platform/dos/vector_hooks.cpp).
void HookVector(uint8_t number, const char* handler);
