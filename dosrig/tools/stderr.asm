; STDERR.COM FILE PROGRAM [ARGS]: runs PROGRAM (a full name, with its
; extension) with ARGS as its command tail and its standard error going
; to the new file FILE; ends with PROGRAM's exit code, or 1 when FILE
; cannot be made or PROGRAM not run.
        org     100h
        mov     sp,stack_top
        mov     bx,(stack_top - $$ + 100h + 15) / 16
        mov     ah,4Ah
        int     21h
        jc      fail
        call    tail_name               ; FILE
        jc      fail
        call    create
        mov     cx,2
        mov     ah,46h                  ; handle 2 becomes FILE
        int     21h
        jc      fail
        mov     ah,3Eh
        int     21h
.skip:  lodsb                           ; past the blanks to PROGRAM
        cmp     al,' '
        je      .skip
        dec     si
        mov     di,program
.name:  lodsb
        cmp     al,' '
        jbe     .named
        stosb
        jmp     .name
.named: mov     byte [di],0
        dec     si                      ; the child's tail: the rest, led by the blank
        mov     di,tail+1
        xor     cx,cx
.tail:  lodsb
        cmp     al,0Dh
        je      .ended
        stosb
        inc     cx
        jmp     .tail
.ended: stosb
        mov     [tail],cl
        mov     dx,program
        mov     [block+4],cs
        mov     [block+8],cs
        mov     [block+12],cs
        mov     bx,block
        mov     [saved_sp],sp
        mov     ax,4B00h
        int     21h
        mov     bx,cs
        mov     ss,bx
        mov     sp,[cs:saved_sp]
        mov     ds,bx
        mov     es,bx
        jc      fail
        mov     ah,4Dh
        int     21h
        mov     ah,4Ch
        int     21h

block:  dw      0, tail, 0, 5Ch, 0, 6Ch, 0
saved_sp:
        dw      0

%include "dos.inc"

tail:   times   128 db 0
program:
        times   80 db 0
        align   2
        times   128 db 0
stack_top:
