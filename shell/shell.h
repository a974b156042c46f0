// The temporary command shell: COMSPEC run on an enlarged copy of the
// program's environment, with PROMPT set in the copy.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

// What Shell gives when no command interpreter is known (COMSPEC empty).
const int16_t ShellNoInterpreter = -1;

// Runs Context.ComSpecPath with an empty command tail.  `prompt`, or when
// it is empty "[" + the program's name + "] " + its current PROMPT, is
// set as PROMPT in a block allocated last-fit that holds a copy of the
// program's own environment (without its trailer); the PSP's word 2Ch
// names that copy while the banner is written and the child runs (the
// copy may move for the child's run: shell/swap_exec.h), and names the
// program's environment again before Shell returns: Context.CurrentEnvSeg,
// or the new block it had to move to when the child changed its block, with
// one line that names it.  Gives:
// - ShellNoInterpreter, with nothing allocated, written or changed;
// - 8 (DOS's "insufficient memory") when no block holds the copy;
// - else 0 when the child ran and ended, or the DOS error code of the
//   exec.  The child's own exit code is not fetched.
// A copy that DOS does not take back ends the program with exit code 7,
// after its message; an environment that no new block could take, with
// its line and exit code 10 (the word then 0); a failed write, with the
// runtime's error report.
int16_t Shell(const EnvString& prompt);
