// The temporary shell's exec with the program swapped out: the save
// medium is chosen here, the rest is platform/swap.h.
#pragma once
#include <stdint.h>
#include "platform/swap_layout.h"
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

// The program's own environment blocks of at most this many bytes leave
// memory while the child runs (their bytes wait on the stack, which goes
// out with the rest); larger ones stay where they are.
const uint16_t OwnEnvironmentMax = 2048;

// The exec service (runtime/exec.h) with the program swapped out while
// the child runs, and with it the program's own environment block
// `ownEnvironment` released for that time.  Afterwards the block is back
// with the same bytes, at whatever segment DOS gave, and `ownEnvironment`
// names it; it is 0 when DOS had no room left for it.  The child's
// environment `copy`, which the PSP's environment word names, may move
// into the place the own block left: then `copy` and the PSP's word name
// the moved block, and the first is given back.
int16_t SwapExecProgram(const EnvString& path, const EnvString& tail, uint16_t& ownEnvironment,
                        uint16_t& copy);
