; CURSOR.COM [hhhh]: with hhhh, sets the cursor shape (INT 10h AH=01h, CH
; start line, CL end line; bit 5 of CH hides the cursor).  Then writes the
; shape that INT 10h AH=03h gives for page 0 as four hex digits and CR LF
; to standard output, and ends with its start line (CH) as exit code.
        org     100h
        mov     si,81h
skip:   lodsb
        cmp     al,' '
        je      skip
        cmp     al,9
        je      skip
        xor     bx,bx
        xor     cx,cx
digit:  or      al,20h
        sub     al,'0'
        cmp     al,9
        jbe     value
        sub     al,'a'-'0'
        cmp     al,5
        ja      parsed
        add     al,10
value:  shl     bx,4
        or      bl,al
        inc     cx
        lodsb
        jmp     digit
parsed: jcxz    show
        mov     cx,bx
        mov     ah,01h
        int     10h

show:   mov     ah,03h
        xor     bh,bh
        int     10h
        push    cx
        mov     di,text
        mov     ax,cx
        mov     cx,4
hex:    rol     ax,4
        mov     bx,ax
        and     bx,0Fh
        mov     dl,[digits+bx]
        mov     [di],dl
        inc     di
        loop    hex
        mov     dx,text
        mov     cx,6
        mov     bx,1
        mov     ah,40h
        int     21h
        pop     cx
        mov     al,ch
        mov     ah,4Ch
        int     21h

digits: db      '0123456789ABCDEF'
text:   db      '0000',13,10
