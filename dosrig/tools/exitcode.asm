; EXITCODE.COM N: ends with exit code N (decimal, 0 to 255).
%include "dos.inc"
        cpu     8086
        org     100h
        call    skip_blanks
        xor     bl,bl
digit:  sub     al,'0'
        cmp     al,9
        ja      end
        xchg    al,bl
        mov     ah,10
        mul     ah
        add     bl,al
        lodsb
        jmp     digit
end:    mov     al,bl
        mov     ah,4Ch
        int     21h

        DOS_ROUTINES
