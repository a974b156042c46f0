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

// The program's own environment blocks of at most this many bytes can
// hold the child's environment while the child runs (their bytes wait on
// the stack); larger ones stay as they are.
const uint16_t OwnEnvironmentMax = 2048;

// The exec service (runtime/exec.h) with the program swapped out while
// the child runs.  `copy` is the block, allocated by the program, that
// holds the child's environment and that the PSP's word 2Ch names;
// `ownEnvironment` is the program's own environment segment (0 for none).
// So that the copy takes none of the child's memory, it goes
// - into `ownEnvironment`'s block when that block is the program's (a
//   block of the chain that its PSP owns) and holds it: the block's bytes
//   are put back after the child, and the PSP's word names it;
// - else behind the resident part, when the rest is away;
// - else it stays where it is.
// A block that is not the program's is never written or given back.
// Gives the exec's code and the copy's block while the program still
// holds it (0 when it was given back); the caller points the PSP's word
// back at `ownEnvironment`.
SwapExecResult SwapExecProgram(const EnvString& path, const EnvString& tail,
                               uint16_t ownEnvironment, uint16_t copy);
