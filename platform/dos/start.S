// Entry of ARENA.COM and its interrupt handlers.  DOS enters at 100h with
// CS = DS = ES = SS = the PSP's segment and the largest free block.
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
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

// INT 1Bh (Ctrl-Break from the BIOS) and INT 23h (Ctrl-C from DOS): note
// the break; the console's key read acts on it.
        .globl  BreakHandler
BreakHandler:
        movb    $1, %cs:BreakFlag
        iret

// INT 24h: fail the DOS call instead of asking Abort, Retry, Fail, so
// that the failed write reaches the runtime's error report.
        .globl  CriticalErrorHandler
CriticalErrorHandler:
        movb    $3, %al
        iret

        .section .note.GNU-stack, "", @progbits
