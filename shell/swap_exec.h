// The temporary shell's exec with the program swapped out: the save
// medium is chosen here, the rest is platform/swap.h.
#pragma once
#include <stdint.h>
#include "platform/swap.h"
#include "runtime/short_string.h"

// The full path, ending in '\', of the directory that `value` names (as
// TEMP or TMP hold it: with or without a drive, absolute or relative to
// that drive's current directory; empty for the current directory of the
// current drive), ASCIIZ into SwapDirectoryMax + 1 bytes.  False when the
// drive is not valid or the path is longer than SwapDirectoryMax.
bool SwapDirectory(const EnvString& value, char* directory);

// The save medium: XMS when a driver grants the block; else a new file in
// the directory that TEMP names, else TMP, when set and usable, else the
// current directory.  None when there is neither: the child runs with the
// program whole.
SwapMedium ChooseSwapMedium();

// The program's own environment blocks of at most this many bytes wait
// on the stack while the child runs, and can hold the child's
// environment meanwhile; larger ones stay as they are.
const uint16_t OwnEnvironmentMax = 2048;

// What became of the program's own environment while the child ran.
enum class OwnEnvironmentAfter : uint8_t {
    Kept,   // in its block, or never the program's block to keep
    Moved,  // the child changed the block: a new one holds the bytes
    Lost,   // the child changed the block, and no new one holds them
};

struct SwapExecOutcome {
    int16_t code;          // 0 or the DOS error code of the exec
    uint16_t copy;         // the copy's block while the program holds it, else 0
    uint16_t environment;  // the segment the PSP's word 2Ch names now
    OwnEnvironmentAfter after;
};

// The exec service (runtime/exec.h) with the program swapped out while
// the child runs.  `copy` is the block, allocated by the program, that
// holds the child's environment and that the PSP's word 2Ch names;
// `ownEnvironment` is the program's own environment segment (0 for none).
// So that the copy takes none of the child's memory, it goes
// - into `ownEnvironment`'s block when that block is the program's (a
//   block of the chain that its PSP owns), is at most OwnEnvironmentMax
//   bytes and holds it, and the PSP's word names it;
// - else behind the resident part, when the rest is away;
// - else it stays where it is.
// A block that is not the program's is never written or given back.
//
// A block of the program's of at most OwnEnvironmentMax bytes comes back
// byte for byte, when the child left it the program's (IsOwnBlock) and of
// its size.  Else the child changed it: the program gives it back when it
// is still its own, and the copy's block too, and its bytes go into a new
// block of that size (Moved) or, when DOS has none or the block was
// larger, are lost (Lost, the word 0).  Any other word stays as it was.
// Gives the exec's code, the copy's block while the program still holds
// it (0 when it was given back, or the child gave it back and it is no
// longer the program's), and the environment the PSP's word 2Ch names on
// return.
SwapExecOutcome SwapExecProgram(const EnvString& path, const EnvString& tail,
                                uint16_t ownEnvironment, uint16_t copy);
