; XMSFREE.COM: writes the free XMS memory in KB (function 08h: DX, the
; total free) as four hex digits and CR LF to standard output, or "NONE"
; and CR LF when no XMS driver is installed.  Exit code 0; 1 when standard
; output cannot be written.
%include "dos.inc"
        org     100h
        mov     ax,4300h
        int     2Fh
        cmp     al,80h
        jne     .out
        mov     ax,4310h
        int     2Fh
        mov     [entry],bx
        mov     [entry+2],es
        push    cs
        pop     es
        mov     ah,08h
        xor     bl,bl
        call    far [entry]
        mov     ax,dx
        mov     di,text
        call    hex_word
.out:   mov     dx,text
        mov     cx,6
        mov     bx,1
        call    write
        jmp     done

entry:  dd      0
text:   db      'NONE',13,10

        DOS_ROUTINES
