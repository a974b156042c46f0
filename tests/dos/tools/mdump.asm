; MDUMP.COM FILE: saves the first 640 KiB of memory to FILE, behind a
; 16-byte header: "ARENADMP", the first MCB's segment (INT 21h 52h, word
; at ES:BX-2), this program's PSP segment, the segment where the dump
; ends, one zero word.  Exit code 0, or 1 when the file cannot be written.
;
; The name has five letters like ARENA, so DOS gives this program an
; environment block of the same size, and a program run right after it
; from the same directory gets the same blocks at the same segments.
; Nothing is buffered: each 32 KiB piece is written straight from memory.
        org     100h
        mov     ah,52h
        int     21h
        mov     ax,[es:bx-2]
        mov     [first_mcb],ax
        mov     [own_psp],cs
        push    cs
        pop     es

        ; The first word of the command tail becomes an ASCIIZ name in place.
        mov     si,81h
skip:   lodsb
        cmp     al,' '
        je      skip
        cmp     al,9
        je      skip
        lea     dx,[si-1]
scan:   cmp     al,' '
        jbe     name_end
        lodsb
        jmp     scan
name_end:
        mov     byte [si-1],0

        mov     ah,3Ch
        xor     cx,cx
        int     21h
        jc      fail
        mov     bx,ax
        mov     dx,header
        mov     cx,16
        mov     ah,40h
        int     21h
        jc      fail
        cmp     ax,cx
        jne     fail

        xor     bp,bp
piece:  mov     ds,bp
        xor     dx,dx
        mov     cx,8000h
        mov     ah,40h
        int     21h
        push    cs
        pop     ds
        jc      fail
        cmp     ax,cx
        jne     fail
        add     bp,800h
        cmp     bp,DUMP_END
        jne     piece

        mov     ah,3Eh
        int     21h
        jc      fail
        mov     ax,4C00h
        int     21h
fail:   mov     ax,4C01h
        int     21h

DUMP_END equ    0A000h
header: db      'ARENADMP'
first_mcb:
        dw      0
own_psp:
        dw      0
        dw      DUMP_END
        dw      0
