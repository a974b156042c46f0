; MEMMAP.COM: what memory looks like to a program, for bench/footprint.py.
; Writes to standard output, each line ended by CR LF, numbers as four hex
; digits:
;   FREE pppp         the largest free block in paragraphs (INT 21h 48h
;                     with BX = FFFFh), after shrinking its own block
;   SELF ssss eeee    its PSP segment and its environment segment
;   PARENT ssss eeee  its parent's PSP segment and that PSP's word 2Ch
;   PSTACK nnnn       bytes in use at the end of the parent's block, down to
;                     the first run of 8 fill bytes (A5h): with ARENA as the
;                     parent and swapped out, its resident stack's use so far
;   MCB ssss oooo pppp  per arena header from the first one DOS reports:
;                     header segment, owner, size in paragraphs
; The walk stops after a header whose type is not M, or after 1000.
        org     100h
        mov     sp,stack_top
        mov     bx,(stack_top - $$ + 100h + 15) / 16
        mov     ah,4Ah
        int     21h
        jc      fail

        mov     bx,0FFFFh
        mov     ah,48h
        int     21h
        jnc     fail
        mov     si,free_text
        call    text
        mov     ax,bx
        call    hex
        call    line_end

        mov     si,self_text
        call    text
        mov     ax,cs
        call    hex
        call    blank
        mov     ax,[2Ch]
        call    hex
        call    line_end

        mov     si,parent_text
        call    text
        mov     ax,[16h]
        call    hex
        call    blank
        mov     es,[16h]
        mov     ax,[es:2Ch]
        call    hex
        call    line_end

        mov     si,pstack_text
        call    text
        mov     ax,[16h]
        dec     ax
        mov     es,ax
        mov     di,[es:3]               ; the parent's paragraphs
        inc     ax
        mov     es,ax
        shl     di,4
        mov     bx,di                   ; the end of its block
        xor     cx,cx
.down:  cmp     di,100h
        jbe     .none
        dec     di
        cmp     byte [es:di],0A5h
        jne     .used
        inc     cx
        cmp     cx,8
        jb      .down
        lea     ax,[di+8]
        sub     bx,ax
        mov     ax,bx
        jmp     .show
.used:  xor     cx,cx
        jmp     .down
.none:  mov     ax,0FFFFh
.show:  call    hex
        call    line_end

        mov     ah,52h
        int     21h
        mov     dx,[es:bx-2]            ; the first header
        mov     cx,1000
walk:   mov     es,dx
        mov     si,mcb_text
        call    text
        mov     ax,dx
        call    hex
        call    blank
        mov     ax,[es:1]
        call    hex
        call    blank
        mov     ax,[es:3]
        call    hex
        call    line_end
        cmp     byte [es:0],'M'
        jne     done
        mov     ax,[es:3]
        inc     ax
        add     dx,ax
        loop    walk
done:   mov     ax,4C00h
        int     21h
fail:   mov     ax,4C01h
        int     21h

; Writes the '$'-ended text at SI.
text:   push    dx
        mov     dx,si
        mov     ah,09h
        int     21h
        pop     dx
        ret

; Writes AX as four hex digits.
hex:    push    cx
        push    dx
        mov     cx,4
.digit: rol     ax,4
        push    ax
        and     al,0Fh
        add     al,'0'
        cmp     al,'9'
        jbe     .put
        add     al,'A'-'9'-1
.put:   mov     dl,al
        mov     ah,02h
        int     21h
        pop     ax
        loop    .digit
        pop     dx
        pop     cx
        ret

blank:  mov     si,blank_text
        jmp     text

line_end:
        mov     si,line_end_text
        jmp     text

free_text:      db      'FREE $'
self_text:      db      'SELF $'
parent_text:    db      'PARENT $'
pstack_text:    db      'PSTACK $'
mcb_text:       db      'MCB $'
blank_text:     db      ' $'
line_end_text:  db      13,10,'$'
        align   2
        times   128 db 0
stack_top:
