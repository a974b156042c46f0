; VECTOR.COM hh: writes interrupt vector hh (hex), as INT 21h AH=35h gives
; it, as SSSS:OOOO and CR LF to standard output.  Exit code 0, or 1 when
; standard output cannot be written.
%include "dos.inc"
        org     100h
        call    tail_hex
        mov     al,bl
        mov     ah,35h
        int     21h
        mov     di,text
        mov     ax,es
        call    hex_word
        inc     di
        mov     ax,bx
        call    hex_word
        mov     dx,text
        mov     cx,11
        mov     bx,1
        call    write
        jmp     done

text:   db      '0000:0000',13,10

        DOS_ROUTINES
