; EXITCODE.COM N: ends with exit code N (decimal, 0 to 255).
        org     100h
        mov     si,81h
        xor     bl,bl
next:   lodsb
        cmp     al,' '
        je      next
        sub     al,'0'
        cmp     al,9
        ja      done
        xchg    al,bl
        mov     ah,10
        mul     ah
        add     bl,al
        jmp     next
done:   mov     al,bl
        mov     ah,4Ch
        int     21h
