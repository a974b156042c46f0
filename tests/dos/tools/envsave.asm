; ENVSAVE.COM [FILE]: a stand-in command interpreter.  Saves the strings
; of the environment block it was given (PSP word 2Ch), byte for byte up to
; and including the final zero, to FILE (ENV.BIN when the command tail is
; empty, as it is for a shell) and ends with exit code 0; 1 when the file
; cannot be written or no pair of zero bytes lies in the first 32 KiB.
        org     100h
        mov     dx,default_name
        mov     si,81h
skip:   lodsb
        cmp     al,' '
        je      skip
        cmp     al,9
        je      skip
        cmp     al,0Dh
        je      create
        lea     dx,[si-1]
scan:   cmp     al,' '
        jbe     name_end
        lodsb
        jmp     scan
name_end:
        mov     byte [si-1],0

create: mov     ah,3Ch
        xor     cx,cx
        int     21h
        jc      fail
        mov     bx,ax

        mov     ds,[2Ch]
        xor     si,si
find:   cmp     word [si],0
        je      found
        inc     si
        cmp     si,8000h
        jb      find
        jmp     fail
found:  lea     cx,[si+2]
        xor     dx,dx
        mov     ah,40h
        int     21h
        push    cs
        pop     ds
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

default_name:
        db      'ENV.BIN',0
