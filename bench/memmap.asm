; MEMMAP.COM: what memory looks like to a program, for bench/footprint.py.
; Writes to standard output, each line ended by CR LF, numbers as four hex
; digits:
;   FREE pppp         the largest free block in paragraphs (INT 21h 48h
;                     with BX = FFFFh), after shrinking its own block
;   SELF ssss eeee    its PSP segment and its environment segment
;   PARENT ssss eeee  its parent's PSP segment and that PSP's word 2Ch
;   PSTACK nnnn       bytes in use at the end of the parent's block (or below
;                     its environment when that lies inside it), down to
;                     the first run of 8 fill bytes (A5h): with ARENA as the
;                     parent and swapped out, its resident stack's use so far
;   MCB ssss oooo pppp  per arena header from the first one DOS reports:
;                     header segment, owner, size in paragraphs
; The walk stops after a header whose type is not M, or after 1000.
; Exit code 0, or 1 when something fails.
%include "dos.inc"
        cpu     8086
        org     100h
        SHRINK_TO_STACK
        call    largest_free
        mov     si,free_text
        call    start_line
        mov     ax,bx
        call    hex_word
        call    end_line

        mov     si,self_text
        call    start_line
        mov     ax,cs
        call    field
        mov     ax,[2Ch]
        call    field
        call    end_line

        mov     si,parent_text
        call    start_line
        mov     ax,[16h]
        call    field
        mov     es,[16h]
        mov     ax,[es:2Ch]
        call    field
        call    end_line

        mov     si,pstack_text
        call    start_line
        push    di
        call    parent_stack
        pop     di
        call    field
        call    end_line

        mov     ah,52h
        int     21h
        mov     dx,[es:bx-2]            ; the first header
        mov     cx,1000
walk:   mov     es,dx
        mov     si,mcb_text
        call    start_line
        mov     ax,dx
        call    field
        mov     ax,[es:1]
        call    field
        mov     ax,[es:3]
        call    field
        call    end_line
        cmp     byte [es:0],'M'
        jne     .last
        mov     ax,[es:3]
        inc     ax
        add     dx,ax
        loop    walk
.last:  jmp     done

; The zero-ended label at SI into the line; DI just behind it.
start_line:
        mov     di,line
.copy:  lodsb
        test    al,al
        jz      .end
        mov     [di],al
        inc     di
        jmp     .copy
.end:   ret

; A blank and AX as four hex digits, at DI.
field:  mov     byte [di],' '
        inc     di
        jmp     hex_word

; CR LF at DI, then the line to standard output.  Keeps BX, CX and DX.
end_line:
        push    bx
        push    cx
        push    dx
        mov     word [di],0A0Dh
        lea     cx,[di+2]
        sub     cx,line
        mov     dx,line
        mov     bx,1
        call    write
        pop     dx
        pop     cx
        pop     bx
        ret

        DOS_ROUTINES

free_text:      db      'FREE ',0
self_text:      db      'SELF',0
parent_text:    db      'PARENT',0
pstack_text:    db      'PSTACK',0
mcb_text:       db      'MCB',0
line:           times   32 db 0
        align   2
        times   128 db 0
stack_top:
