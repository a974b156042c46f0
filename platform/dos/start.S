// Entry of ARENA.COM.  DOS enters at 100h with
// CS = DS = ES = SS = the PSP's segment and the largest free block.
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
        jmp     .Lstart

        // The resident part (resident.S) lies between the jump and here.
        .section .text.arena_start, "ax"
.Lstart:
        cld
        // Enough memory for image and stack?  PSP word 2 is the segment
        // just above the block DOS gave us.
        movw    %cs, %ax
        movw    %ds:2, %dx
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
        movw    $__program_paragraphs, %bx
        movb    $0x4A, %ah
        int     $0x21

        calll   ProgramStart
        // ProgramStart never returns.

.Lno_memory:
        movw    $.Lno_memory_text, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C08, %ax
        int     $0x21

.Lno_memory_text:
        .ascii  "Not enough memory\r\n$"

// The INT 1Bh, 23h and 24h handlers are in the resident part (resident.S).

        .section .note.GNU-stack, "", @progbits
