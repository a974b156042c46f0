; SHELLDMP.COM: a stand-in command interpreter that records the machine
; while its parent waits inside the exec call.  It saves the strings of the
; environment block it was given (PSP word 2Ch), byte for byte up to and
; including the final zero, to ENV.BIN, and the first 640 KiB of memory to
; MEM.BIN behind MDUMP.COM's 16-byte header: "ARENADMP", the first MCB's
; segment (INT 21h 52h, word at ES:BX-2), this program's PSP segment, the
; segment where the dump ends, one zero word.  The parent's PSP is the word
; at offset 16h of this program's PSP in the dump.  The command tail is not
; read.  Exit code 0; 1 when a file cannot be written or no pair of zero
; bytes lies in the first 32 KiB of the environment.
        org     100h
        mov     ah,52h
        int     21h
        mov     ax,[es:bx-2]
        mov     [first_mcb],ax
        mov     [own_psp],cs
        push    cs
        pop     es

        mov     dx,env_name
        call    create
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
        call    write
        call    close

        mov     dx,mem_name
        call    create
        mov     dx,header
        mov     cx,16
        call    write
        xor     bp,bp
piece:  mov     ds,bp
        xor     dx,dx
        mov     cx,8000h
        call    write
        add     bp,800h
        cmp     bp,DUMP_END
        jne     piece
        call    close
        mov     ax,4C00h
        int     21h

; DX: name in CS.  Leaves the handle in BX.
create: mov     ah,3Ch
        xor     cx,cx
        int     21h
        jc      fail
        mov     bx,ax
        ret

; CX bytes from DS:DX to handle BX, all of them; DS is CS again after it.
write:  mov     ah,40h
        int     21h
        push    cs
        pop     ds
        jc      fail
        cmp     ax,cx
        jne     fail
        ret

close:  mov     ah,3Eh
        int     21h
        jc      fail
        ret

fail:   mov     ax,4C01h
        int     21h

DUMP_END equ    0A000h
env_name:
        db      'ENV.BIN',0
mem_name:
        db      'MEM.BIN',0
header: db      'ARENADMP'
first_mcb:
        dw      0
own_psp:
        dw      0
        dw      DUMP_END
        dw      0
