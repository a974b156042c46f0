// The simulated DOS machine behind the host build: 1 MiB of memory with the
// 20-bit wrap of real mode, DOS's list of lists, memory blocks, handles,
// exec, the console and the keyboard, all driven by tests.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace sim {

const uint32_t MemorySize = 1u << 20;

struct ExitRequest {  // thrown by DosTerminate
    uint8_t code;
};

struct ExecCall {
    std::string path;   // as handed to DOS (ASCIIZ, without the zero)
    std::string tail;   // length byte's worth of text, without the CR
    uint16_t environmentSegment;  // PSP word 2Ch at the call
};

struct ScheduledKey {
    uint64_t atMs;
    uint8_t ascii;
    uint8_t scan;
    bool ctrlBreak;
};

struct BeepRecord {
    uint16_t hertz;
    uint64_t startMs;
    uint64_t durationMs;
};

struct Machine {
    std::vector<uint8_t> memory = std::vector<uint8_t>(MemorySize, 0);
    uint16_t listOfListsSegment = 0x0070;
    uint16_t listOfListsOffset = 0x0026;

    // Handles 1 and 2.
    std::string standardOutput;
    std::string standardError;
    bool standardOutputIsDevice = false;
    // Write fault on handle 1: after this many bytes have been accepted the
    // next write fails (error) or comes up short.
    int64_t writeFaultAfter = -1;
    bool writeFaultIsShort = false;
    uint32_t writeCalls = 0;

    // Set by the sim's interrupt hooks; tests compare the vector table.
    uint32_t hookedVectorWrites = 0;

    // Console: cursor (1-based), shape, screen text written to the console.
    uint8_t cursorColumn = 1;
    uint8_t cursorRow = 1;
    uint16_t cursorShape = 0x0607;
    std::string screen;           // every byte that reached the console
    uint64_t clockMs = 0;
    std::deque<ScheduledKey> keys;  // by time
    bool breakPending = false;
    uint16_t toneHertz = 0;
    uint64_t toneStartMs = 0;
    std::vector<BeepRecord> beeps;
    bool interruptsEnabled = true;
    // Calls of the console's operations, in order (for sequence tests).
    std::vector<std::string> consoleLog;

    // Exec: the child run by DosExecRaw.  Returns the DOS code.
    std::function<int16_t(const ExecCall&)> child;
    std::vector<ExecCall> execCalls;
    // Fault injection for memory blocks.
    bool failFree = false;
};

Machine& M();
void Reset();  // a fresh machine; also resets the runtime's module state

uint32_t Linear(uint16_t segment, uint16_t offset);  // with the 20-bit wrap

}  // namespace sim
