; GETKEY.COM: waits for one key through the BIOS (INT 16h) and ends with
; its character code as exit code.
        org     100h
        xor     ah,ah
        int     16h
        mov     ah,4Ch
        int     21h
