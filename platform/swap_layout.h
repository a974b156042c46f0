// The layout of the swap-out's resident part, written once for the
// assembly (platform/dos/resident.S goes through the preprocessor) and for
// the C++ on both sides of the seam (platform/swap.h).
#pragma once
#include "platform/dos_layout.h"

// Where the rest of the program's block waits while the child runs.
#define ARENA_MEDIUM_NONE 0
#define ARENA_MEDIUM_XMS 1
#define ARENA_MEDIUM_FILE 2

// The exec's strings and the swap file's path live in the PSP's FCB and
// command tail area (5Ch-FFh), which the program reads only at start-up
// and which stays in memory anyway:
//   5Ch  the child's FCBs, both: drive 0 and a blank name (12 bytes)
//   68h  the swap file's full path, ASCIIZ (80 bytes, DOS's longest path)
//   B8h  the interpreter's path, ASCIIZ (64 bytes)
//   F8h  the child's command tail: length, text, CR (8 bytes)
#define ARENA_PSP_FCB 0x5C
#define ARENA_FCB_BYTES 12
#define ARENA_PSP_SWAP_PATH 0x68
#define ARENA_SWAP_PATH_BYTES 80
#define ARENA_PSP_EXEC_PATH 0xB8
#define ARENA_EXEC_PATH_BYTES 64
#define ARENA_PSP_EXEC_TAIL 0xF8
#define ARENA_EXEC_TAIL_BYTES 8

// The steps of the program's way out (the exit hooks of runtime/runtime.h)
// that the resident part's way out (Fatal in resident.S) takes from its own
// data when the rest cannot come back.  A hook still pushed while the child
// runs must be one of them; the simulated swap checks it at every exec.
#define ARENA_EXIT_STEP_OUTPUT 0x01            // standard output flushed
#define ARENA_EXIT_STEP_CURSOR 0x02            // the cursor shape put back
#define ARENA_EXIT_STEP_ENVIRONMENT_COPY 0x04  // the copy given back, the PSP's word 2Ch
#define ARENA_FATAL_STEPS \
    (ARENA_EXIT_STEP_OUTPUT | ARENA_EXIT_STEP_CURSOR | ARENA_EXIT_STEP_ENVIRONMENT_COPY)

// One saved interrupt vector (platform/dos/vector_hooks.cpp): its number, then
// the old handler's offset and segment.
#define ARENA_SAVED_VECTOR_NUMBER 0
#define ARENA_SAVED_VECTOR_OFFSET 2
#define ARENA_SAVED_VECTOR_SEGMENT 4
#define ARENA_SAVED_VECTOR_BYTES 6

// The XMS move structure (function 0Bh): the length, then the source's
// handle and offset, then the destination's; handle 0 takes a
// segment:offset pair as the offset.
#define ARENA_XMS_MOVE_LENGTH 0
#define ARENA_XMS_MOVE_SOURCE_HANDLE 4
#define ARENA_XMS_MOVE_SOURCE_OFFSET 6
#define ARENA_XMS_MOVE_DESTINATION_HANDLE 10
#define ARENA_XMS_MOVE_DESTINATION_OFFSET 12
#define ARENA_XMS_MOVE_BYTES 16

#ifndef __ASSEMBLER__
#include <stdint.h>

enum class SwapMedium : uint8_t {
    None = ARENA_MEDIUM_NONE,
    Xms = ARENA_MEDIUM_XMS,
    File = ARENA_MEDIUM_FILE,
};

enum class ExitStep : uint8_t {
    Output = ARENA_EXIT_STEP_OUTPUT,
    Cursor = ARENA_EXIT_STEP_CURSOR,
    EnvironmentCopy = ARENA_EXIT_STEP_ENVIRONMENT_COPY,
};

inline constexpr bool FatalMirrors(ExitStep step) {
    return (ARENA_FATAL_STEPS & static_cast<uint8_t>(step)) != 0;
}

const uint16_t SwapPathBytes = ARENA_SWAP_PATH_BYTES;
// The exec's path as ASCIIZ, cut to ExecPathMax characters; its tail as
// the length byte, the text cut to ExecTailMax characters and CR.  The
// temporary shell's tail is empty.
const uint8_t ExecPathBytes = ARENA_EXEC_PATH_BYTES;
const uint8_t ExecTailBytes = ARENA_EXEC_TAIL_BYTES;
const uint8_t ExecPathMax = ExecPathBytes - 1;
const uint8_t ExecTailMax = ExecTailBytes - 2;

// The longest directory SwapToFile takes: a full path ending in '\'.  The
// deepest directory DOS can have is "D:\" and 63 characters (AH=47h's 64
// bytes with the zero), 67 with the '\'; AH=5Ah adds a name of at most 12
// characters and the zero.
const uint8_t SwapDirectoryMax = 67;
static_assert(SwapDirectoryMax + 12 + 1 == SwapPathBytes,
              "the swap path holds the deepest directory, a name and the zero");

static_assert(ARENA_PSP_FCB + ARENA_FCB_BYTES == ARENA_PSP_SWAP_PATH &&
                  ARENA_PSP_SWAP_PATH + ARENA_SWAP_PATH_BYTES == ARENA_PSP_EXEC_PATH &&
                  ARENA_PSP_EXEC_PATH + ARENA_EXEC_PATH_BYTES == ARENA_PSP_EXEC_TAIL &&
                  ARENA_PSP_EXEC_TAIL + ARENA_EXEC_TAIL_BYTES == 0x100,
              "the strings fill the PSP from the first FCB to its end, in this order");
#endif
