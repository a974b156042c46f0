// Entry of ARENA.COM.  DOS enters at 100h with
// CS = DS = ES = SS = the PSP's segment and the largest free block.
#undef i386  // the preprocessor's, not the .arch name
#include "platform/dos_layout.h"
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
        .arch   i8086
        jmp     .Lstart
        .arch   i386

        // The resident part (resident.S) lies between the jump and here.
        .section .text.arena_start, "ax"
.Lstart:
        // The processor test, in 8086 instructions only: FLAGS bits 12-15
        // cannot be cleared on an 8086, 8088 or 80186, nor set on a 286 in
        // real mode; a 386 or later keeps at least one of them set.
        .arch   i8086
        pushfw
        popw    %bx             // the flags as DOS gave them
        movw    %bx, %ax
        andb    $0x0F, %ah
        pushw   %ax
        popfw
        pushfw
        popw    %cx             // bits 12-15 after clearing them
        orb     $0xF0, %ah
        pushw   %ax
        popfw
        pushfw
        popw    %ax             // bits 12-15 after setting them
        pushw   %bx
        popfw
        andb    $0xF0, %ch
        cmpb    $0xF0, %ch
        je      .Lnot_386
        testb   $0xF0, %ah
        jz      .Lnot_386
        .arch   i386

        cld
        // Enough memory for image and stack?  The PSP's word 02h is the
        // segment just above the block DOS gave us.
        movw    %cs, %ax
        movw    %ds:ARENA_PSP_MEMORY_TOP, %dx
        subw    %ax, %dx
        cmpw    $__program_paragraphs, %dx
        jb      .Lno_memory

        movw    $__stack_top, %sp
        movzwl  %sp, %esp
        xorl    %ebp, %ebp

        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb

        movw    %cs, PrefixSeg
        // Keep only PSP, image and stack; the rest is for the child.
        // Shrinking a block fails only when DOS finds its MCB chain
        // damaged; nothing has been changed yet, so the way out is the
        // same as for too small a block.
        movw    $__program_paragraphs, %bx
        movb    $0x4A, %ah
        int     $0x21
        jc      .Lno_memory

        calll   ProgramStart
        // ProgramStart never returns.

        // The two refusals are written to standard error, so that a
        // redirected report leaves them on the screen; 8086 code, as the
        // processor test's way out runs on any processor.
        .arch   i8086
.Lno_memory:
        movw    $.Lno_memory_text, %dx
        movw    $.Lno_memory_end - .Lno_memory_text, %cx
        movb    $ARENA_EXIT_NO_MEMORY, %al
        jmp     .Lrefuse

.Lnot_386:
        movw    $.Lnot_386_text, %dx
        movw    $.Lnot_386_end - .Lnot_386_text, %cx
        movb    $ARENA_EXIT_NOT_386, %al
        // DX = the text, CX = its length, AL = the exit code.
.Lrefuse:
        pushw   %ax
        movw    $2, %bx
        movb    $0x40, %ah
        int     $0x21
        popw    %ax
        movb    $0x4C, %ah
        int     $0x21
        .arch   i386

.Lno_memory_text:
        .ascii  "Not enough memory\r\n"
.Lno_memory_end:
.Lnot_386_text:
        .ascii  "ARENA needs a 386 or later processor.\r\n"
.Lnot_386_end:

// The INT 1Bh, 23h and 24h handlers are in the resident part (resident.S).

        .section .note.GNU-stack, "", @progbits
