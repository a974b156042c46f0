// The resident part of ARENA.COM: what stays in memory while a child runs
// with the rest of the program's block saved away (platform/swap.h).  It
// lies right behind the jump at 100h, ends on a paragraph boundary
// (__resident_end) with its own stack, and uses nothing above it while the
// rest is away.  Entered with CS = DS = ES = SS = the PSP's segment.
        .code16

        MediumNone = 0
        MediumXms = 1
        MediumFile = 2
        StackBytes = 256
        StackFill = 0xA5
        SwapFailedExitCode = 250

        .section .resident.text, "ax"

// INT 1Bh (Ctrl-Break from the BIOS) and INT 23h (Ctrl-C from DOS): note
// the break; the console's key read acts on it.
        .globl  BreakHandler
BreakHandler:
        movb    $1, %cs:BreakFlag
        iret

// INT 24h: fail the DOS call instead of asking Abort, Retry, Fail, so
// that a failed write reaches the runtime's error report and a failed
// save or reload its own way out.
        .globl  CriticalErrorHandler
CriticalErrorHandler:
        movb    $3, %al
        iret

// Called from 32-bit code (calll); gives the exec result in EAX and keeps
// EBP, DS and ES; every other register is lost.
        .globl  SwapRun
SwapRun:
        cld
        movw    %sp, MainSp
        // The stack is filled so that a dump shows how deep it was used.
        movw    $ResidentStack, %di
        movw    $StackBytes, %cx
        movb    $StackFill, %al
        rep stosb
        movw    $ResidentStackTop, %sp
        movb    $3, %ah
        xorb    %bh, %bh
        call    Video
        movw    %cx, CursorShape

        cmpb    $MediumNone, Medium
        je      .Lexec
        call    Checksum
        movw    %ax, ImageSum
        call    Save
        jc      .Lexec                  // the medium is given up: run whole
        movw    $__resident_paragraphs, %bx
        movb    $0x4A, %ah
        int     $0x21
        jnc     .Lshrunk
        call    Release
        jmp     .Lexec
.Lshrunk:
        incb    Away
.Lexec:
        call    Exec
        movw    %ax, ExecResult
        cmpb    $0, Away
        je      .Lreturn
        decb    Away
        movw    $__program_paragraphs, %bx
        movb    $0x4A, %ah
        int     $0x21
        movw    $NoRoomText, %dx
        jc      Fatal
        call    Load
        movw    $NoReadText, %dx
        jc      Fatal
        call    Checksum
        cmpw    ImageSum, %ax
        movw    $BadSumText, %dx
        jne     Fatal
        call    Release
.Lreturn:
        movw    MainSp, %sp
        movzwl  %sp, %esp
        movzwl  ExecResult, %eax
        retl

// INT 21h AX=4B00h.  DOS 2 and 3 lose SS:SP and the segment registers.
Exec:
        movw    $ExecPath, %dx
        movw    $ExecBlock, %bx
        movw    %sp, ExecSp
        movw    $0x4B00, %ax
        int     $0x21
        movw    %cs, %bx
        movw    %bx, %ss                // interrupts stay off until SP is set
        movw    %cs:ExecSp, %sp
        movw    %bx, %ds
        movw    %bx, %es
        cld
        jc      1f
        xorw    %ax, %ax
1:      ret

// AX: a rotating sum of the words above the resident part.
Checksum:
        movw    $__resident_end, %si
        movw    $__swap_words, %cx
        xorw    %bx, %bx
1:      lodsw
        rolw    $1, %bx
        addw    %ax, %bx
        loop    1b
        movw    %bx, %ax
        ret

// Saves the rest of the block.  Carry set when it is not saved in full;
// the medium is given up then.
Save:
        cmpb    $MediumXms, Medium
        jne     1f
        movw    $XmsSaveMove, %si
        call    XmsMove
        jmp     2f
1:      movw    FileHandle, %bx
        movw    $__swap_bytes, %cx
        movw    $__resident_end, %dx
        movb    $0x40, %ah
        int     $0x21
        jc      2f
        cmpw    %cx, %ax
        jne     3f
        call    CloseFile
2:      jnc     4f
3:      call    Release
        stc
4:      ret

// Reads the rest of the block back.  Carry set when it is not read in full.
Load:
        cmpb    $MediumXms, Medium
        jne     1f
        movw    $XmsLoadMove, %si
        jmp     XmsMove
1:      movw    $SwapPath, %dx
        movw    $0x3D00, %ax
        int     $0x21
        jc      3f
        movw    %ax, FileHandle
        xchgw   %ax, %bx
        movw    $__swap_bytes, %cx
        movw    $__resident_end, %dx
        movb    $0x3F, %ah
        int     $0x21
        jc      3f
        cmpw    %cx, %ax
        jne     2f
        jmp     CloseFile
2:      stc
3:      ret

// XMS function 0Bh with the move structure at SI.  Carry set on failure.
XmsMove:
        movb    $0x0B, %ah
        lcallw  *XmsEntry
        cmpw    $1, %ax
        ret

// Closes the file when it is open.  Carry set when DOS refuses.
CloseFile:
        xorw    %bx, %bx
        xchgw   %bx, FileHandle
        testw   %bx, %bx
        jz      1f
        movb    $0x3E, %ah
        int     $0x21
1:      ret

// Gives the medium up: frees the XMS block, or closes and deletes the file.
Release:
        xorb    %al, %al
        xchgb   %al, Medium
        cmpb    $MediumXms, %al
        jne     1f
        movw    XmsHandle, %dx
        movb    $0x0A, %ah
        lcallw  *XmsEntry
        ret
1:      cmpb    $MediumFile, %al
        jne     2f
        call    CloseFile
        movw    $SwapPath, %dx
        movb    $0x41, %ah
        int     $0x21
2:      ret

// The rest cannot come back: say why (DX), put back what the program's
// normal way out puts back and DOS does not, give the medium up, end.
Fatal:
        pushw   %dx
        movw    $CannotReturnText, %dx
        call    WriteError
        popw    %dx
        call    WriteError
        movw    $SavedVectors, %si
        movb    SavedVectorCount, %cl
1:      decb    %cl
        js      2f
        lodsb
        incw    %si
        movb    $0x25, %ah
        movw    (%si), %dx
        pushw   %ds
        movw    2(%si), %ds
        int     $0x21
        popw    %ds
        addw    $4, %si
        jmp     1b
2:      movw    SwapOwnEnvironment, %ax
        movw    %ax, 0x2C
        movw    CursorShape, %cx
        movb    $1, %ah
        call    Video
        call    Release
        movw    $0x4C00 + SwapFailedExitCode, %ax
        int     $0x21

// The ASCIIZ text at DX to standard error.
WriteError:
        movw    %dx, %si
1:      lodsb
        testb   %al, %al
        jnz     1b
        leaw    -1(%si), %cx
        subw    %dx, %cx
        movw    $2, %bx
        movb    $0x40, %ah
        int     $0x21
        ret

// INT 10h; some BIOSes lose BP.
Video:
        pushw   %bp
        int     $0x10
        popw    %bp
        ret

        .section .resident.data, "aw"
        .globl  Medium, XmsEntry, XmsHandle, XmsSaveMove, XmsLoadMove
        .globl  FileHandle, SwapPath, ExecPath, ExecBlock
        .globl  SwapOwnEnvironment
Medium:         .byte   MediumNone
Away:           .byte   0
MainSp:         .word   0
ExecSp:         .word   0
ExecResult:     .word   0
ImageSum:       .word   0
CursorShape:    .word   0
SwapOwnEnvironment: .word 0
FileHandle:     .word   0
XmsEntry:       .word   0, 0
XmsHandle:      .word   0
// XMS move structures: length, source handle and offset, destination
// handle and offset; handle 0 takes a segment:offset pair.
XmsSaveMove:    .long   __swap_bytes
                .word   0, __resident_end, 0    // segment filled in
                .word   0                       // handle filled in
                .long   0
XmsLoadMove:    .long   __swap_bytes
                .word   0                       // handle filled in
                .long   0
                .word   0, __resident_end, 0    // segment filled in
// The exec parameter block: environment 0 (a copy of the block the PSP's
// word 2Ch names), the tail and the two FCBs of the PSP; the segments are
// filled in.  The child's tail takes the place of the program's own in
// the PSP, read once at start-up: the PSP stays in memory anyway.
ExecBlock:      .word   0, 0x80, 0, 0x5C, 0, 0x6C, 0
CannotReturnText:
        .asciz  "ARENA cannot come back: "
NoRoomText:
        .asciz  "the shell left a resident program above it\r\n"
NoReadText:
        .asciz  "the saved part cannot be read back\r\n"
BadSumText:
        .asciz  "the saved part fails its check\r\n"
ExecPath:       .fill   64
// The swap file's full path; INT 21h AH=5Ah adds the name.
SwapPath:       .fill   80

        .section .resident.stack, "aw"
        .balign 16
ResidentStack:
        .fill   StackBytes
ResidentStackTop:

        .section .note.GNU-stack, "", @progbits
