// DOS's own layouts that the program reads and writes, and the program's
// exit codes, written once for the assembly (start.S and resident.S go
// through the preprocessor) and for the C++ of both targets, the
// simulated machine, the fuzz target and the tests.
#pragma once

// The memory control block (arena header): the paragraph just below its
// block.
#define ARENA_MCB_TYPE 0x00         // byte: 'M', another block follows; 'Z', the last
#define ARENA_MCB_OWNER 0x01        // word: owner PSP, 0 free, 8 DOS
#define ARENA_MCB_SIZE 0x03         // word: the block's size in paragraphs
#define ARENA_MCB_NAME 0x08         // eight bytes: the owner's name, since DOS 4
#define ARENA_MCB_NAME_BYTES 8

// The program segment prefix.
#define ARENA_PSP_INT20 0x00        // word: CD 20h, an INT 20h instruction
#define ARENA_PSP_MEMORY_TOP 0x02   // word: the segment just above the block DOS gave
#define ARENA_PSP_PARENT 0x16       // word: parent PSP segment
#define ARENA_PSP_ENVIRONMENT 0x2C  // word: environment segment
#define ARENA_PSP_COMMAND_TAIL 0x80 // length byte, then the tail, ended by CR

// DOS's list of lists (INT 21h AH=52h, ES:BX), from DOS 3.1 on: the NUL
// device's own header stands at offset 22h.
#define ARENA_LOL_NUL_DEVICE 0x22
// A device driver's header.
#define ARENA_DEVICE_NEXT 0x00        // far pointer, offset first; offset FFFFh: the last
#define ARENA_DEVICE_ATTRIBUTES 0x04  // word: bit 15 set for a character device
#define ARENA_DEVICE_NAME 0x0A        // eight bytes; a block device: its unit count

// The program's exit codes, as the usage text (front/texts.h) lists them.
#define ARENA_EXIT_DONE 0
#define ARENA_EXIT_UNKNOWN_SWITCH 1    // a first argument "/..." that names no switch
#define ARENA_EXIT_FREE_FAILED 7       // the shell's environment copy not released
#define ARENA_EXIT_NO_MEMORY 8         // too little memory to start (start.S)
#define ARENA_EXIT_ENVIRONMENT_LOST 10  // the shell changed ARENA's environment block, lost
#define ARENA_EXIT_NOT_386 86          // a processor older than a 386 (start.S)
#define ARENA_EXIT_WRITE_FAILED 101    // standard output not written (runtime error 101)
#define ARENA_EXIT_CANNOT_COME_BACK 250  // the resident part's way out (resident.S)
#define ARENA_EXIT_BREAK 255           // Ctrl-Break at the Enter prompt or a pause

#ifndef __ASSEMBLER__
#include <stdint.h>

enum : uint16_t {
    McbTypeOffset = ARENA_MCB_TYPE,
    McbOwnerOffset = ARENA_MCB_OWNER,
    McbSizeOffset = ARENA_MCB_SIZE,
    McbNameOffset = ARENA_MCB_NAME,
    McbNameLength = ARENA_MCB_NAME_BYTES,
};

const char McbTypeMore = 'M';
const char McbTypeLast = 'Z';
// The owner word of a free block and of DOS's own blocks.
const uint16_t McbOwnerFree = 0x0000;
const uint16_t McbOwnerDos = 0x0008;

enum : uint16_t {
    PspInt20Offset = ARENA_PSP_INT20,
    PspMemoryTopOffset = ARENA_PSP_MEMORY_TOP,
    PspParentOffset = ARENA_PSP_PARENT,
    PspEnvironmentOffset = ARENA_PSP_ENVIRONMENT,
    PspCommandTailOffset = ARENA_PSP_COMMAND_TAIL,
};
// The word at PspInt20Offset of every PSP.
const uint16_t PspInt20Word = 0x20CD;

enum : uint16_t {
    LolNulDeviceOffset = ARENA_LOL_NUL_DEVICE,
    DeviceNextOffset = ARENA_DEVICE_NEXT,
    DeviceAttributesOffset = ARENA_DEVICE_ATTRIBUTES,
    DeviceNameOffset = ARENA_DEVICE_NAME,
    DeviceCharacterBit = 0x8000,
    DeviceNulAttributes = 0x8004,  // a character device, the NUL device (bit 2)
    DeviceLastOffset = 0xFFFF,  // the next pointer's offset in the last header
};

enum : uint8_t {
    ExitDone = ARENA_EXIT_DONE,
    ExitUnknownSwitch = ARENA_EXIT_UNKNOWN_SWITCH,
    ExitFreeFailed = ARENA_EXIT_FREE_FAILED,
    ExitNoMemory = ARENA_EXIT_NO_MEMORY,
    ExitEnvironmentLost = ARENA_EXIT_ENVIRONMENT_LOST,
    ExitNot386 = ARENA_EXIT_NOT_386,
    ExitWriteFailed = ARENA_EXIT_WRITE_FAILED,
    ExitCannotComeBack = ARENA_EXIT_CANNOT_COME_BACK,
    ExitBreak = ARENA_EXIT_BREAK,
};

// Every exit code the program can end with.
inline constexpr uint8_t ExitCodes[] = {
    ExitDone,   ExitUnknownSwitch, ExitFreeFailed,     ExitNoMemory, ExitEnvironmentLost,
    ExitNot386, ExitWriteFailed,   ExitCannotComeBack, ExitBreak};
#endif
