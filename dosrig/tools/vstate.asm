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

%include "dos.inc"
        org     100h
        SHRINK_TO_STACK
        call    tail_name
        jc      fail
        mov     [name],dx

        mov     di,line
        xor     ax,ax
        mov     es,ax
        mov     si,vectors
vector: lodsb
        or      al,al
        jz      vectors_done
        mov     ah,al
        call    hex_byte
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
        call    largest_free
        mov     ax,bx
        call    hex_word
        mov     al,13
        put
        mov     al,10
        put

        mov     dx,[name]
        call    create
        mov     dx,line
        mov     cx,di
        sub     cx,line
        call    write
        call    close
        jmp     done

; Copies the ASCIIZ text at BX to DI.
label:  mov     al,[bx]
        or      al,al
        jz      .done
        put
        inc     bx
        jmp     label
.done:  ret

vectors:        db      09h, 1Bh, 1Ch, 23h, 24h, 0
cursor_label:   db      'CURSOR=', 0
free_label:     db      'FREE=', 0
name:           dw      0
line:           times   96 db 0

        DOS_ROUTINES

        align   2
        times   128 db 0
stack_top:
