; MAXFREE.COM [hhhh]: writes the largest free memory block in paragraphs,
; as DOS reports it to INT 21h 48h with BX = FFFFh, as four hex digits and
; CR LF to standard output.  A .COM is given the largest block, so it
; first shrinks its own to the few paragraphs it uses; with hhhh (hex) it
; then keeps hhhh paragraphs, as a program of that size would (run under
; a name as long as that program's, its environment block is as large).
; Exit code 0, or 1 when something fails.
%include "dos.inc"
        org     100h
        SHRINK_TO_STACK
        call    tail_hex
        jcxz    .probe
        mov     ah,4Ah
        int     21h
        jc      fail
.probe: call    largest_free
        mov     ax,bx
        mov     di,digits
        call    hex_word
        mov     dx,digits
        mov     cx,6
        mov     bx,1
        call    write
        jmp     done

digits: db      '0000',13,10

        DOS_ROUTINES

        align   2
        times   64 db 0
stack_top:
