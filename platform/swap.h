// Running a child with the program swapped out: only a small resident part
// (the PSP, the code that brings the rest back, the interrupt handlers and
// their data) stays in conventional memory while the child runs; the rest
// of the program's block waits in XMS or in a file.
#pragma once
#include <stdint.h>
#include "platform/swap_layout.h"

// The bytes that leave memory: the program's block above the resident part.
uint16_t SwapImageBytes();

// INT 2Fh AX=4300h/4310h, then XMS function 09h: true when an XMS driver
// granted a block of `kilobytes`, which becomes the save medium.
bool SwapToXms(uint16_t kilobytes);

// INT 21h AH=5Ah in `directory` (ASCIIZ, at most SwapDirectoryMax
// characters, ending in '\'): true when DOS made the file, which becomes
// the save medium.
bool SwapToFile(const char* directory);

// The runtime reports every exit hook it pushes, with its step, and every
// pop (runtime/runtime.h), so that the simulated swap can check at each
// exec that the resident part's way out mirrors every step still pushed
// (FatalMirrors).  ARENA.COM keeps no record of them.
void SwapExitStepPushed(ExitStep step);
void SwapExitStepPopped();

// The exec's outcome: 0 or the DOS error code, and the copy's block (see
// SwapExec) while the program still holds it, else 0.
struct SwapExecResult {
    int16_t code;
    uint16_t copy;
};

// INT 21h AX=4B00h from the resident part: runs `asciizPath` with
// `commandTail` (ExecPathBytes and ExecTailBytes as runtime/exec.h makes
// them; both are copied into the resident part) and the environment named
// by the PSP's word 2Ch.  With a medium (the one SwapToXms or SwapToFile
// made) it saves the rest of the block there, shrinks the block to the
// resident part, runs the child, grows the block back, reloads and checks
// the rest and gives the medium up; when the save fails it runs the child
// with the program whole.
//
// `copy`, when not 0, is a block the program allocated that holds the
// child's environment in its first `copyParagraphs`.  When the rest is
// saved, the block keeps those paragraphs right behind the resident part
// as well; the resident part moves the environment there, points word 2Ch
// at it and gives `copy` back, so that no block of its own is left in the
// child's memory.  The PSP's word 2Ch is the caller's to set afterwards.
//
// When the rest cannot come back, the resident part writes why to
// standard error and takes the way out listed in runtime/runtime.h, with
// `ownEnvironment` as the PSP's environment word, and ends with exit code
// 250.  When `ownBlock` says that block was the program's, the word is 0
// instead once its header no longer names the program's PSP (the child
// gave the block back, or it went to another owner).
SwapExecResult SwapExec(const char* asciizPath, const uint8_t* commandTail, uint16_t ownEnvironment,
                        bool ownBlock, SwapMedium medium, uint16_t copy, uint16_t copyParagraphs);
