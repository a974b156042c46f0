// The "Press Enter" prompt with its spinner.
#pragma once
#include <stdint.h>

void SetCursorVisible(bool Visible);
void Beep(uint16_t Frequency, uint16_t Duration);
void WaitForEnter();
