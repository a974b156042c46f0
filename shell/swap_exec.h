// The temporary shell's exec with the program swapped out: the save
// medium is chosen here, the rest is platform/swap.h.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

// The full path, ending in '\', of the directory that `value` names (as
// TEMP or TMP hold it: with or without a drive, absolute or relative to
// that drive's current directory; empty for the current directory of the
// current drive), ASCIIZ into SwapDirectoryMax + 1 bytes.  False when the
// drive is not valid or the path is longer than SwapDirectoryMax.
bool SwapDirectory(const EnvString& value, char* directory);

// The save medium: XMS when a driver grants the block; else a new file in
// the directory that TEMP names, else TMP, when set and usable, else the
// current directory.  False when there is none: the child runs with the
// program whole.
bool ChooseSwapMedium();

// ExecProgram with the program swapped out while the child runs.
int16_t SwapExecProgram(const EnvString& path, const EnvString& tail);
