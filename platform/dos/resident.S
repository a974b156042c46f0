// The swap-out's assembly (platform/swap.h).  The resident part is what
// stays in memory while a child runs with the rest of the program's block
// saved away: it lies right behind the jump at 100h, ends on a paragraph
// boundary (__resident_end) with its own stack, and uses nothing above it
// while the rest is away; its strings are in the PSP
// (platform/swap_layout.h).  What runs only while the whole program is in
// memory (the steps before the save, the way back once the rest has come
// back and passed its check) lies in the ordinary part (.text.swap), on
// the resident stack all the same.
// Entered with CS = DS = ES = SS = the PSP's segment.
#include "platform/swap_layout.h"
        .code16

// The stack holds, at most at once: the image's sum (2 bytes); the
// return address of a call (2); the INT 21h frame (6); what a resident
// program that hooks INT 21h takes of its caller's stack before it calls
// on (up to 256 bytes, and its own far call, 6); what DOS or the XMS
// driver pushes on the caller's stack at entry (the exec's frame is 26
// bytes on DOSBox and DOSBox-X and 38 to 40 on FreeDOS, measured); and
// whatever hardware interrupts push in the meantime: each IRQ 6 bytes,
// its BIOS handler and the programs chained to it 20 to 40 more, one
// inside another at times (the timer and the keyboard, a disk).  2 + 2 +
// 6 + 256 + 6 + 40 = 312, and two nested handlers of 44 bytes: 400.
// Right below the stack lie the failure texts (link.ld): a hook deeper
// than that damages them before the data the way back needs.
        StackBytes = 400
        StackFill = 0xA5

#if ARENA_SAVED_VECTOR_NUMBER != 0 || ARENA_SAVED_VECTOR_OFFSET != 2 || \
    ARENA_SAVED_VECTOR_SEGMENT != 4 || ARENA_SAVED_VECTOR_BYTES != 6
#error "Fatal reads each saved vector as three words: number, offset, segment"
#endif

// Runs the exec of ExecBlock with the rest saved on Medium while the
// child runs (platform/swap.h).  Called from 32-bit code (calll); gives
// the exec's result in AX and keeps DS and ES; every other register is
// lost, EBP included.  The whole program is in memory up to the jump to
// SwapShrink: the sum is taken here, and nothing above the resident part
// changes between the sum and the save but what the save writes through
// DOS or the XMS driver into their own memory.
        .section .text.swap, "ax"
        .globl  SwapRun
SwapRun:
        cld
        movw    %sp, MainSp
        // The stack is filled so that a dump shows how deep it was used.
        movw    $ResidentStack, %di
        movw    $StackBytes, %cx
        movb    $StackFill, %al
        rep stosb
        movw    %di, %sp                // the stack's top
        movb    $3, %ah
        xorb    %bh, %bh
        int     $0x10                   // CX: the cursor shape (BP may go)
        movw    %cx, CursorShape
        call    Checksum
        pushw   %ax                     // ImageSum while the child runs
        // Saves the rest of the block on the medium; when that fails,
        // gives the medium up and runs the child with the program whole.
        cmpb    $ARENA_MEDIUM_NONE, Medium
        je      SwapExecChild
        cmpb    $ARENA_MEDIUM_XMS, Medium
        jne     .Lsave_file
        movw    $XmsSaveMove, %si
        movb    $0x0B, %ah
        lcallw  *XmsEntry
        cmpw    $1, %ax                 // 1 for success, 0 for failure
        je      SwapShrink
        jmp     .Lsave_failed
.Lsave_file:
        movw    Handle, %bx
        movw    $__swap_bytes, %cx
        movw    $__resident_end, %dx
        movb    $0x40, %ah
        int     $0x21
        jc      .Lsave_failed
        cmpw    %cx, %ax
        jne     .Lsave_failed
        call    CloseFile
        jnc     SwapShrink
.Lsave_failed:
.Lshrink_failed:
        call    Release
        jmp     SwapExecChild

// The rest came back whole and passed its check: the medium goes, and
// SwapRun returns into the reloaded code.
.Lreloaded:
        call    Release
.Lreturn:
        movw    MainSp, %sp
        movzwl  %sp, %esp
        xchgw   %bp, %ax
        retl

        .section .data.swap, "aw"
        .balign 2
// SP on SwapRun's entry: set before the sum is taken, so that it comes
// back with the rest.
MainSp: .word   0

        .section .resident.text, "ax"

// INT 1Bh (Ctrl-Break from the BIOS) and INT 23h (Ctrl-C from DOS): note
// the break; the console's key read acts on it.
        .globl  BreakHandler
BreakHandler:
        movb    $1, %cs:BreakFlag
        iret

// INT 24h: fail the DOS call instead of asking Abort, Retry, Fail, so
// that a failed write reaches the runtime's error report and a failed
// save, reload or delete its own way out.
        .globl  CriticalErrorHandler
CriticalErrorHandler:
        movb    $3, %al
        iret

// The rest is saved: the block shrinks to the resident part and the
// copy's paragraphs.  From here on only the resident part is the
// program's.
SwapShrink:
        movw    $__resident_paragraphs, %bx
        addw    CopyParagraphs, %bx
        movb    $0x4A, %ah
        int     $0x21
        jc      .Lshrink_failed         // the block is whole: so is the rest
        // The child's environment moves behind the resident part, and its
        // block goes back to DOS.
        movw    CopyParagraphs, %cx
        jcxz    SwapExecChild
        shlw    $3, %cx                 // words
        movw    $__resident_end, %di
        xorw    %si, %si
        movw    CopySegment, %ds
        rep movsw
        movw    %cs, %ax
        movw    %ax, %ds
        addw    $__resident_paragraphs, %ax
        movw    %ax, ARENA_PSP_ENVIRONMENT
        movw    CopySegment, %es
        movb    $0x49, %ah
        int     $0x21
        pushw   %cs
        popw    %es
        jc      SwapExecChild           // still the program's to give back
        andw    $0, CopySegment
SwapExecChild:
        // INT 21h AX=4B00h.  DOS 2 and 3 lose SS:SP and the other
        // registers; the stack above SP stays as it was.
        movw    $ARENA_PSP_EXEC_PATH, %dx
        movw    $ExecBlock, %bx
        movw    $0x4B00, %ax
        int     $0x21
        movw    %cs, %bx
        movw    %bx, %ss                // interrupts stay off until SP is set
        movw    $ImageSum, %sp
        movw    %bx, %ds
        movw    %bx, %es
        cld
        jc      .Lexec_failed
        xorw    %ax, %ax
.Lexec_failed:
        xchgw   %ax, %bp                // the exec's result
        // A medium still held means the rest is away.
        cmpb    $ARENA_MEDIUM_NONE, Medium
        je      .Lreturn
        movw    $__program_paragraphs, %bx
        movb    $0x4A, %ah
        int     $0x21
        movw    $NoRoomText, %di
        jc      Fatal
        // Reads the rest back, in full; the file may be left open on a
        // failure (Release closes it).
        movw    $NoReadText, %di
        cmpb    $ARENA_MEDIUM_XMS, Medium
        jne     .Lload_file
        movw    $XmsLoadMove, %si
        movb    $0x0B, %ah
        lcallw  *XmsEntry
        cmpw    $1, %ax                 // carry: 0, the move failed
        jc      Fatal
        jmp     .Lloaded
.Lload_file:
        movw    $ARENA_PSP_SWAP_PATH, %dx
        movw    $0x3D00, %ax
        int     $0x21
        jc      Fatal
        movw    %ax, Handle
        xchgw   %ax, %bx
        movw    $__swap_bytes, %cx
        movw    $__resident_end, %dx
        movb    $0x3F, %ah
        int     $0x21
        jc      Fatal
        cmpw    %cx, %ax
        jne     Fatal
        call    CloseFile
        jc      Fatal
.Lloaded:
        call    Checksum
        cmpw    ImageSum, %ax
        movw    $BadSumText, %di
        jne     Fatal
        jmp     .Lreloaded

// Gives AX: a rotating sum of the words above the resident part, which
// catches two words swapped as well as a word changed.
Checksum:
        movw    $__resident_end, %si
        movw    $__swap_words, %cx
        xorw    %bx, %bx
.Lsum_word:
        lodsw
        rolw    $1, %bx
        addw    %ax, %bx
        loop    .Lsum_word
        xchgw   %bx, %ax
        ret

// Closes the file when it is open.  Gives carry clear when it was not
// open or DOS closed it.
CloseFile:
        xorw    %bx, %bx
        xchgw   %bx, Handle
        testw   %bx, %bx
        jz      .Lclosed
        movb    $0x3E, %ah
        int     $0x21
.Lclosed:
        ret

// Gives the medium up: frees the XMS block, or closes the file, clears
// its attributes (the child may have made it read-only) and deletes it.
// Gives nothing back.  XMS function 0Ah fails only for a handle the
// driver no longer knows (the child freed the block) or a locked block
// (never locked here); AX=4301h and the delete fail when the file is gone
// already or its disk cannot be reached (INT 24h fails the call): in each
// case there is nothing left to try, and no way out may ask the user.
Release:
        xorb    %al, %al
        xchgb   %al, Medium
        cmpb    $ARENA_MEDIUM_XMS, %al
        jne     .Lrelease_file
        movw    XmsLoadMove + ARENA_XMS_MOVE_SOURCE_HANDLE, %dx
        movb    $0x0A, %ah
        lcallw  *XmsEntry
        ret
.Lrelease_file:
        cmpb    $ARENA_MEDIUM_FILE, %al
        jne     .Lreleased
        call    CloseFile
        movw    $ARENA_PSP_SWAP_PATH, %dx
        xorw    %cx, %cx
        movw    $0x4301, %ax
        int     $0x21
        movb    $0x41, %ah
        int     $0x21
.Lreleased:
        ret

// The rest cannot come back: says why (DI), then does what the runtime's
// way out does (the list in runtime/runtime.h) and ends with exit code
// 250.  The medium is given up while the program's INT 24h handler is
// still in place, so that a disk that cannot be reached fails the call
// instead of asking; the vectors go back last.  Its steps are those of
// ARENA_FATAL_STEPS (platform/swap_layout.h): the output was flushed
// before the exec, then the cursor, the environment word.
#if ARENA_FATAL_STEPS != (ARENA_EXIT_STEP_OUTPUT | ARENA_EXIT_STEP_CURSOR | \
                          ARENA_EXIT_STEP_ENVIRONMENT_COPY)
#error "Fatal takes the output, cursor and environment copy steps only"
#endif
Fatal:
        movw    $CannotReturnText, %si
        call    WriteError
        movw    %di, %si
        call    WriteError
        movw    CursorShape, %cx
        movb    $1, %ah
        int     $0x10
        call    Release
        // OwnEnvironment while OwnHeader still names the program's PSP as
        // its owner, else 0.
        movw    OwnEnvironment, %ax
        movw    OwnHeader, %es
        movw    %cs, %bx
        cmpw    %bx, %es:ARENA_MCB_OWNER
        je      .Lenvironment_back
        xorw    %ax, %ax
.Lenvironment_back:
        movw    %ax, ARENA_PSP_ENVIRONMENT
        movw    $SavedVectors, %si
        movb    SavedVectorCount, %cl
.Lnext_vector:
        decb    %cl
        js      .Lvectors_back
        lodsw
        xchgw   %ax, %bx                // BL: the number
        lodsw
        xchgw   %ax, %dx                // DX: the offset
        lodsw                           // AX: the segment
        pushw   %ds
        movw    %ax, %ds
        xchgw   %ax, %bx
        movb    $0x25, %ah
        int     $0x21
        popw    %ds
        jmp     .Lnext_vector
.Lvectors_back:
        movw    $0x4C00 + ARENA_EXIT_CANNOT_COME_BACK, %ax
        int     $0x21

// Writes the text at SI, its length in its first byte, to standard error.
WriteError:
        lodsb
        cbw
        xchgw   %ax, %cx
        movw    %si, %dx
        movw    $2, %bx
        movb    $0x40, %ah
        int     $0x21
        ret

        .section .resident.data, "aw"
        .globl  Medium, XmsEntry, Handle, OwnEnvironment, OwnHeader, CopySegment, CopyParagraphs
Medium:         .byte   ARENA_MEDIUM_NONE
CursorShape:    .word   0
// The PSP's environment word on the way out, while the owner of the
// header at OwnHeader is the program's PSP (else 0).
OwnEnvironment: .word   0
OwnHeader:      .word   0
// The block that holds the child's environment, until it is given back,
// and the paragraphs of it that move behind the resident part (0: none).
CopySegment:    .word   0
CopyParagraphs: .word   0
// The swap file's handle while it is open.
Handle:         .word   0
XmsEntry:       .word   0, 0

        .section .resident.texts, "a"
// Each text has its length in its first byte.
CannotReturnText:
        .byte   .Lcannot_end - CannotReturnText - 1
        .ascii  "ARENA cannot come back: "
.Lcannot_end:
NoRoomText:
        .byte   .Lno_room_end - NoRoomText - 1
        .ascii  "the shell left a resident program above it\r\n"
.Lno_room_end:
NoReadText:
        .byte   .Lno_read_end - NoReadText - 1
        .ascii  "the saved part cannot be read back\r\n"
.Lno_read_end:
BadSumText:
        .byte   .Lbad_sum_end - BadSumText - 1
        .ascii  "the saved part fails its check\r\n"
.Lbad_sum_end:

        .section .resident.stack, "aw"
        .balign 16
ResidentStack:
        .fill   StackBytes - 2
ImageSum:
        .fill   2

        .section .note.GNU-stack, "", @progbits
