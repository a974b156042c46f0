// Interrupt vectors hooked for the run and put back by Halt.
#pragma once
#include <stdint.h>

extern "C" volatile uint8_t BreakFlag;
extern "C" char BreakHandler[];
extern "C" char CriticalErrorHandler[];

void HookVector(uint8_t number, const char* handler);
