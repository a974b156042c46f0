// The "Press Enter" prompt with its spinner.
#pragma once
#include <stdint.h>

void SetCursorVisible(bool visible);
void Beep(uint16_t frequency, uint16_t duration);
void WaitForEnter();
