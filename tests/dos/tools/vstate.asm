; VSTATE.COM FILE: saves what a program must leave as it found it to FILE,
; as one line of text:
;   09=SSSS:OOOO 1B=SSSS:OOOO 1C=SSSS:OOOO 23=SSSS:OOOO 24=SSSS:OOOO CURSOR=hhhh FREE=hhhh
; the interrupt vectors read straight from the table at 0000:0000, the BIOS
; cursor type word at 0040:0060h, and the largest free block in paragraphs
; as INT 21h 48h with BX = FFFFh reports it.  A .COM is given the largest
; block, so it first shrinks its own to the few paragraphs it uses.  Exit
; code 0, or 1 when something fails.
; Stores AL at DS:DI, as ES points at the tables read.
%macro  put 0
        mov     [di],al
        inc     di
%endmacro

        org     100h
        mov     sp,stack_top
        mov     bx,(stack_top - $$ + 100h + 15) / 16
        mov     ah,4Ah
        int     21h
        jc      fail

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
        mov     [name],dx

        mov     di,line
        xor     ax,ax
        mov     es,ax
        mov     si,vectors
vector: lodsb
        or      al,al
        jz      vectors_done
        mov     ah,al
        call    hex_byte_ah
        mov     al,'='
        put
        mov     bl,ah
        xor     bh,bh
        shl     bx,1
        shl     bx,1
        mov     ax,[es:bx+2]
        call    hex_word
        mov     al,':'
        put
        mov     ax,[es:bx]
        call    hex_word
        mov     al,' '
        put
        jmp     vector
vectors_done:
        mov     ax,40h
        mov     es,ax
        mov     bx,cursor_label
        call    label
        mov     ax,[es:60h]
        call    hex_word
        mov     al,' '
        put
        mov     bx,free_label
        call    label
        mov     bx,0FFFFh
        mov     ah,48h
        int     21h
        jnc     fail
        mov     ax,bx
        call    hex_word
        mov     al,13
        put
        mov     al,10
        put

        mov     ah,3Ch
        xor     cx,cx
        mov     dx,[name]
        int     21h
        jc      fail
        mov     bx,ax
        mov     dx,line
        mov     cx,di
        sub     cx,line
        mov     ah,40h
        int     21h
        jc      fail
        cmp     ax,cx
        jne     fail
        mov     ah,3Eh
        int     21h
        jc      fail
        mov     ax,4C00h
        int     21h
fail:   mov     ax,4C01h
        int     21h

; Copies the ASCIIZ text at BX to DI.
label:  mov     al,[bx]
        or      al,al
        jz      .done
        put
        inc     bx
        jmp     label
.done:  ret

; AX as four hex digits at DI.
hex_word:
        push    ax
        mov     al,ah
        call    hex_byte
        pop     ax
; AL as two hex digits at DI.
hex_byte:
        push    ax
        shr     al,4
        call    hex_digit
        pop     ax
hex_digit:
        and     al,0Fh
        add     al,'0'
        cmp     al,'9'
        jbe     .put
        add     al,'A'-'9'-1
.put:   put
        ret
; AH as two hex digits at DI, AH kept.
hex_byte_ah:
        mov     al,ah
        jmp     hex_byte

vectors:        db      09h, 1Bh, 1Ch, 23h, 24h, 0
cursor_label:   db      'CURSOR=', 0
free_label:     db      'FREE=', 0
name:           dw      0
line:           times   96 db 0
        align   2
        times   128 db 0
stack_top:
