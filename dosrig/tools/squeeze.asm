; SQUEEZE.COM N PROGRAM [ARGS]: takes all free memory but N paragraphs
; (hex), which stay free in one block, then runs PROGRAM (a full name,
; with its extension) with ARGS as its command tail: DOS puts PROGRAM's
; environment and PROGRAM into those N paragraphs.  Ends with PROGRAM's
; exit code, or 1 when the memory cannot be arranged or PROGRAM not run.
; DOS gives the blocks back when SQUEEZE ends.
%include "dos.inc"
        org     100h
        SHRINK_TO_STACK
        call    tail_hex                ; N
        mov     [leave],bx
        dec     si
        push    si
        ; Every free block, the largest first, until none is left.
.take:  call    largest_free
        test    bx,bx
        jz      .taken
        mov     ah,48h
        int     21h
        jc      fail
        cmp     word [first],0
        jne     .take
        mov     [first],ax
        mov     [first_size],bx
        jmp     .take
        ; N paragraphs and their MCB back from the end of the first.
.taken: mov     bx,[first_size]
        sub     bx,[leave]
        jbe     fail
        dec     bx
        mov     es,[first]
        mov     ah,4Ah
        int     21h
        push    cs
        pop     es
        jc      fail
        pop     si
        call    run_rest                ; PROGRAM and its tail
        jc      fail
        jmp     exit_with

leave:  dw      0
first:  dw      0
first_size:
        dw      0

        DOS_ROUTINES
        RUN_REST

run_tail:
        times   128 db 0
run_program:
        times   80 db 0
        align   2
        times   128 db 0
stack_top:
