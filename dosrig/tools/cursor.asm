; CURSOR.COM [hhhh]: with hhhh, sets the cursor shape (INT 10h AH=01h, CH
; start line, CL end line; bit 5 of CH hides the cursor).  Then writes the
; shape that INT 10h AH=03h gives for page 0 as four hex digits and CR LF
; to standard output, and ends with its start line (CH) as exit code.
%include "dos.inc"
        org     100h
        call    tail_hex
        jcxz    show
        mov     cx,bx
        mov     ah,01h
        int     10h

show:   mov     ah,03h
        xor     bh,bh
        int     10h
        push    cx
        mov     di,text
        mov     ax,cx
        call    hex_word
        mov     dx,text
        mov     cx,6
        mov     bx,1
        mov     ah,40h
        int     21h
        pop     cx
        mov     al,ch
        jmp     exit_with

text:   db      '0000',13,10

        DOS_ROUTINES
