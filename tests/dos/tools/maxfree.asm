; MAXFREE.COM: writes the largest free memory block in paragraphs, as DOS
; reports it to INT 21h 48h with BX = FFFFh, as four hex digits and CR LF
; to standard output.  A .COM is given the largest block, so it first
; shrinks its own to the few paragraphs it uses.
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
        mov     ax,bx
        mov     di,digits
        mov     cx,4
hex:    rol     ax,4
        mov     dl,al
        and     dl,0Fh
        add     dl,'0'
        cmp     dl,'9'
        jbe     put
        add     dl,'A'-'9'-1
put:    mov     [di],dl
        inc     di
        loop    hex
        mov     dx,digits
        mov     ah,09h
        int     21h
        mov     ax,4C00h
        int     21h
fail:   mov     ax,4C01h
        int     21h

digits: db      '0000',13,10,'$'
        align   2
        times   64 db 0
stack_top:
