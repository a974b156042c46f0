// Test controls of the simulated console and keyboard.
#pragma once
#include <cstdint>

namespace sim {

struct HangDetected {};  // a key read with no key ever to come

void InitBiosKeyboard();
// Puts a key straight into the BIOS buffer, as if typed just now.
void PushBiosKey(uint8_t ascii, uint8_t scan);
// Keys typed when the virtual clock reaches `atMs`.
void ScheduleKey(uint64_t atMs, uint8_t ascii, uint8_t scan);
void ScheduleCtrlBreak(uint64_t atMs);

}  // namespace sim
