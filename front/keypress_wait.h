// The "Press Enter" prompt with its spinner.
#pragma once
#include <stdint.h>

uint16_t GetCursorShape();
void SetCursorVisible(bool Visible);
void Beep(uint16_t Frequency, uint16_t Duration);
void WaitForEnter();
