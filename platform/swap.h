// Running a child with the program swapped out: only a small resident part
// (the PSP, the code that brings the rest back, the interrupt handlers and
// their data) stays in conventional memory while the child runs; the rest
// of the program's block waits in XMS or in a file.
#pragma once
#include <stdint.h>

// The exec call's buffers in the resident part: the program's ASCIIZ path
// (64 bytes) and the command tail (128 bytes: length, text, CR).  On DOS
// the tail is the one of the PSP, which the program reads only at start.
char* SwapExecPath();
uint8_t* SwapExecTail();

// The bytes that leave memory: the program's block above the resident part.
uint16_t SwapImageBytes();

// INT 2Fh AX=4300h/4310h, then XMS function 09h: true when an XMS driver
// granted a block of `kilobytes`, which becomes the save medium.
bool SwapToXms(uint16_t kilobytes);

// The longest directory SwapToFile takes: a full path ending in '\'.  DOS
// adds the file's name, and the whole stays within the resident buffer.
const uint8_t SwapDirectoryMax = 66;
// INT 21h AH=5Ah in `directory` (ASCIIZ): true when DOS made the file,
// which becomes the save medium.
bool SwapToFile(const char* directory);

// INT 21h AX=4B00h from the resident part, with the buffers above and the
// environment named by the PSP's word 2Ch.  With a medium chosen it saves
// the rest of the block there, shrinks the block to the resident part,
// runs the child, grows the block back, reloads and checks the rest and
// gives the medium up; when the save fails it runs the child with the
// program whole.  When the rest cannot come back, the resident part writes
// why to standard error, restores the hooked vectors, `ownEnvironment` as
// the PSP's environment word and the cursor shape, gives the medium up and
// ends the program with exit code 250.  Gives 0 or the DOS error code.
int16_t SwapExecRaw(uint16_t ownEnvironment);
