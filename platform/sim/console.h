// Test controls of the simulated console and keyboard.
#pragma once
#include <cstdint>
#include <functional>

namespace sim {

// A key read, or a poll for keys in a delay loop, with no key ever to come.
struct HangDetected {};

void InitBiosKeyboard();
// Puts a key straight into the BIOS buffer, as if typed just now.
void PushBiosKey(uint8_t ascii, uint8_t scan);
// Keys typed when the virtual clock reaches `atMs`.
void ScheduleKey(uint64_t atMs, uint8_t ascii, uint8_t scan);
void ScheduleCtrlBreak(uint64_t atMs);
// Called at the start of every Delay with its length, before the clock
// moves: a test's look at the machine in the middle of a wait.
void OnDelay(std::function<void(uint16_t)> callback);

}  // namespace sim
