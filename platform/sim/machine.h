// The simulated DOS machine behind the host build: 1 MiB of memory with the
// 20-bit wrap of real mode, DOS's list of lists, memory blocks, handles,
// exec, the console and the keyboard, all driven by tests.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/swap_layout.h"

namespace sim {

const uint32_t MemorySize = 1u << 20;

struct ExitRequest {  // thrown by DosTerminate
    uint8_t code;
};

// The medium as the seam names it (platform/swap_layout.h).
using SwapMedium = ::SwapMedium;

struct ExecCall {
    std::string path;   // as handed to DOS (ASCIIZ, without the zero)
    std::string tail;   // length byte's worth of text, without the CR
    uint16_t environmentSegment;  // PSP word 2Ch at the call
    uint16_t allocationStrategy = 0;  // INT 21h 5801h's setting at the call
    SwapMedium medium = SwapMedium::None;  // where the program's rest was
    std::string swapFile;  // the file's full name when in a file
    // What the resident part's way out would put into the PSP's word 2Ch:
    // ownEnvironment, or 0 when that block was the program's (ownBlock)
    // and its header no longer names the program's PSP.
    uint16_t ownEnvironment = 0;
    bool ownBlock = false;
    // The exit steps pushed at the call, oldest first.
    std::vector<ExitStep> exitSteps;
};

// What the swap medium finds: an XMS driver, and drives with directories
// (full paths ending in '\', upper case) in which files can be made.
// Simplified: a file is made wherever its directory exists on a drive
// that is not write-protected (no full directories, no names taken), and
// a disk's room is counted in bytes, not clusters.
// A path as DOS keeps it in a directory: a to z in upper case.
std::string Upper(std::string text);

struct SwapState {
    bool xmsPresent = false;
    uint16_t xmsFreeKilobytes = 0;
    bool xmsMoveFails = false;  // XMS function 0Bh answers AX=0
    uint16_t imageBytes = 16384;
    // The resident part's paragraphs from the PSP on: the child's
    // environment moves right behind them.
    uint16_t residentParagraphs = 0x42;
    uint8_t currentDrive = 2;  // C:
    std::map<uint8_t, std::string> currentDirectory;  // by drive, 0 for A:
    std::set<std::string> directories;
    std::set<uint8_t> readOnlyDrives;
    // Drives whose writes fail (carry set, as after a critical error the
    // program's handler fails), and the free bytes of drives with a limit:
    // a write beyond them comes up short, as on a full disk.
    std::set<uint8_t> failingWriteDrives;
    std::map<uint8_t, uint32_t> freeBytes;
    // The files made with AH=5Ah, in order, and those still there.
    std::vector<std::string> filesMade;
    std::set<std::string> files;
    // The medium chosen for the next exec.
    SwapMedium medium = SwapMedium::None;
    uint16_t xmsKilobytes = 0;
    std::string file;
};

struct ScheduledKey {
    uint64_t atMs;
    uint8_t ascii;
    uint8_t scan;
    bool ctrlBreak;
};

// A linear range of `length` bytes from `start`, taken modulo 1 MiB, so a
// window may run over the top of memory and wrap, as addresses do.
struct Window {
    uint32_t start;
    uint32_t length;
};

// Watches the program's memory accesses.  While a watch is on, every access
// outside all of its windows is counted and its linear address (the first
// few) kept.  The simulated DOS's own bookkeeping is not watched.
struct AccessWatch {
    bool on = false;
    std::vector<Window> windows;
    bool grantedBlocks = false;  // blocks DOS granted and has not taken back count as windows
    uint32_t violations = 0;
    std::vector<uint32_t> addresses;
};

// A release asked for: the segment, and the type byte and owner of the
// header DOS found below it at the call.
struct ReleaseCall {
    uint16_t segment;
    uint8_t type;
    uint16_t owner;
};

// A block DOS granted: its segment, its size in paragraphs, and whether
// DOS has taken it back.
struct Allocation {
    uint16_t segment;
    uint16_t paragraphs;
    bool released;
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
    // With standardOutputIsDevice: the device is the console (CON), not
    // NUL or COM1.
    bool standardOutputIsConsole = false;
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

    // Exec: the child run by SwapExec.  Returns the DOS code.
    std::function<int16_t(const ExecCall&)> child;
    std::vector<ExecCall> execCalls;
    // Fault injection for memory blocks.
    bool failFree = false;

    AccessWatch readWatch;
    AccessWatch writeWatch;
    uint32_t dosAtWork = 0;  // depth of the simulated DOS's own memory work
    // The linear addresses the simulated DOS wrote itself (its arena
    // headers), in order: they may lie on the vector table or inside a
    // block that the tests watch.
    std::vector<uint32_t> dosWrites;
    // Every block DOS granted and every release asked for, in order.
    std::vector<Allocation> allocations;
    std::vector<uint16_t> releases;
    std::vector<ReleaseCall> releaseCalls;

    // INT 21h AX=5800h/5801h; every setting made, in order.
    uint16_t allocationStrategy = 0;
    std::vector<uint16_t> strategySettings;
    SwapState swap;
    // The exit steps pushed and not yet popped, oldest first.
    std::vector<ExitStep> exitSteps;
};

// Marks the simulated DOS (or the BIOS's keyboard interrupt) at work for
// its lifetime: its accesses to memory are its own, not the program's.
struct DosAtWork {
    DosAtWork();
    ~DosAtWork();
};

// Whether a linear address (modulo 1 MiB) lies in the window.
bool InWindow(const Window& window, uint32_t linear);

Machine& M();
void Reset();  // a fresh machine; also resets the runtime's module state
// The same with its 1 MiB of memory copied from `memory` instead of
// zeroed, or kept as it is when `memory` is the machine's own.
void Reset(const uint8_t* memory);

uint32_t Linear(uint16_t segment, uint16_t offset);  // with the 20-bit wrap

}  // namespace sim
