; TSR.COM aabb: stays resident with interrupt vectors aah and bbh (hex)
; pointing into its own block, each at a handler that jumps on to the
; vector's old handler.  Keeps its PSP, its handlers and its environment
; block.  Exit code 0 once resident; 1, not resident, when the tail holds
; no four hex digits.
%include "dos.inc"
        cpu     8086
        org     100h
        jmp     install

old_a:  dd      0
old_b:  dd      0
hook_a: jmp     far [cs:old_a]
hook_b: jmp     far [cs:old_b]
resident_end:

install:
        call    tail_hex
        cmp     cx,4
        jne     fail
        mov     [vectors],bx
        mov     al,bh
        mov     di,old_a
        mov     dx,hook_a
        call    hook
        mov     al,[vectors]
        mov     di,old_b
        mov     dx,hook_b
        call    hook
        STAY_RESIDENT resident_end

; Vector AL: its old handler into the dword at DI, then DX in its place.
hook:   push    ax
        mov     ah,35h
        int     21h
        mov     [di],bx
        mov     [di+2],es
        pop     ax
        mov     ah,25h
        int     21h
        ret

vectors: dw     0

        DOS_ROUTINES
