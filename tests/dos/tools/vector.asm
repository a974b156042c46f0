; VECTOR.COM hh: writes interrupt vector hh (hex), as INT 21h AH=35h gives
; it, as SSSS:OOOO and CR LF to standard output.
        org     100h
        mov     si,81h
skip:   lodsb
        cmp     al,' '
        je      skip
        xor     bl,bl
digit:  or      al,20h
        sub     al,'0'
        cmp     al,9
        jbe     value
        sub     al,'a'-'0'
        cmp     al,5
        ja      parsed
        add     al,10
value:  shl     bl,4
        or      bl,al
        lodsb
        jmp     digit
parsed: mov     al,bl
        mov     ah,35h
        int     21h
        mov     di,text
        mov     ax,es
        call    hex4
        inc     di
        mov     ax,bx
        call    hex4
        mov     dx,text
        mov     cx,11
        mov     bx,1
        mov     ah,40h
        int     21h
        mov     ax,4C00h
        int     21h

; AX as four hex digits at DI.
hex4:   mov     cx,4
.next:  rol     ax,4
        push    ax
        and     al,0Fh
        add     al,'0'
        cmp     al,'9'
        jbe     .put
        add     al,'A'-'9'-1
.put:   mov     [di],al
        inc     di
        pop     ax
        loop    .next
        ret

text:   db      '0000:0000',13,10
