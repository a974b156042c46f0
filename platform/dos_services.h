// DOS services: the program's PSP, the list of lists, memory blocks,
// file handles, load-and-execute and termination.
#pragma once
#include <stdint.h>
#include "platform/dos_layout.h"

// Segment of the program's own PSP, recorded when the runtime starts.
extern uint16_t PrefixSeg;

struct FarPointer {
    uint16_t segment;
    uint16_t offset;
};

// INT 21h AH=52h: ES:BX into the list of lists.
FarPointer DosListOfLists();

// INT 21h AH=48h.  True: `segment` is the new block.  False: `largest`
// is the largest free block in paragraphs.
bool DosAllocateParas(uint16_t paragraphs, uint16_t& segment, uint16_t& largest);
// INT 21h AH=49h: true when DOS released the block.
bool DosFree(uint16_t segment);

// INT 21h AH=19h: the current drive, 0 for A:.
uint8_t DosCurrentDrive();
// INT 21h AH=47h: the current directory of `drive` (1 for A:) without the
// drive and the leading '\', ASCIIZ into 64 bytes; false for a bad drive.
bool DosCurrentDirectory(uint8_t drive, char* directory);

// INT 21h AX=5800h and 5801h: the memory allocation strategy.  A DOS
// that refuses 5801h (before DOS 3, where 5800h fails too and first fit
// is read back) keeps first fit: a block may then split the child's
// memory, which costs memory but nothing else, so the carry is not read.
uint16_t DosAllocationStrategy();
void DosSetAllocationStrategy(uint16_t strategy);
const uint16_t LastFitStrategy = 2;

// Handle I/O.  DosWrite gives the bytes written, or -1 on a DOS error.
int32_t DosWrite(uint16_t handle, const char* data, uint16_t count);
bool DosIsCharDevice(uint16_t handle);
// INT 21h AX=4400h: the handle is the console's output, the standard
// output device (bits 7 and 1 of DX), not a file, NUL, COM1 or a pipe.
bool DosIsConsoleOutput(uint16_t handle);

// INT 21h AH=4Ch.  Only the runtime's Halt calls it.
[[noreturn]] void DosTerminate(uint8_t exitCode);
