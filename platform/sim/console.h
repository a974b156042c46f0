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
// Called at the start of every Delay (in its BIOS wait) with its length,
// before the clock moves: a test's look at the machine in the middle of a
// wait.
void OnDelay(std::function<void(uint16_t)> callback);

// What the BIOS wait (INT 15h AH=86h) does: wait and clear the carry (the
// default), wait and still set it, or set it at once without waiting.
enum class BiosWaitKind { Waits, WaitsWithCarry, CarryAtOnce };
void SetBiosWait(BiosWaitKind kind);
// The BIOS tick count at `ms` of the virtual clock: 1193182 / 65536 ticks
// a second from 0 at clock 0.
uint32_t TicksAt(uint64_t ms);

}  // namespace sim
