; BADMCB.COM: stays resident hooking INT 21h, to show a damaged header to
; ARENA alone.  When a program named ARENA (the name in the MCB below the
; caller's CS) asks for the list of lists (AH=52h), the type byte of the
; header right behind BADMCB's own block (the next program's environment)
; becomes 51h ("Q"); when it ends (AH=4Ch), the byte it held is put back
; before DOS frees its blocks.  No other call and no other program sees
; the damage, so DOS never meets it.  Exit code 0 once resident.
%include "dos.inc"
        cpu     8086
        org     100h
        jmp     install

BAD_TYPE        equ     51h

old_21:         dd      0
target:         dw      0
saved:          db      0
damaged:        db      0

; INT 21h.  On entry [SP] is the caller's IP, [SP+2] its CS.
hook:
        cmp     ah,52h
        je      .ours
        cmp     ah,4Ch
        jne     .chain
.ours:  push    bp
        mov     bp,sp
        push    ds
        push    ax
        mov     ax,[bp+4]
        dec     ax
        mov     ds,ax
        cmp     word [8],'AR'
        jne     .out
        cmp     word [10],'EN'
        jne     .out
        cmp     byte [12],'A'
        jne     .out
        mov     ds,[cs:target]
        mov     ax,[bp-4]
        cmp     ah,52h
        jne     .restore
        cmp     byte [cs:damaged],0
        jne     .out
        mov     al,[0]
        mov     [cs:saved],al
        mov     byte [0],BAD_TYPE
        mov     byte [cs:damaged],1
        jmp     .out
.restore:
        cmp     byte [cs:damaged],0
        je      .out
        mov     al,[cs:saved]
        mov     [0],al
        mov     byte [cs:damaged],0
.out:   pop     ax
        pop     ds
        pop     bp
.chain: jmp     far [cs:old_21]

resident_end:
RESIDENT        equ     (resident_end - $$ + 100h + 15) / 16

install:
        mov     ax,cs
        add     ax,RESIDENT
        mov     [target],ax
        mov     ax,3521h
        int     21h
        mov     [old_21],bx
        mov     [old_21+2],es
        mov     dx,hook
        mov     ax,2521h
        int     21h
        ; The environment block stays, as KEYFEED's does.
        mov     dx,RESIDENT
        mov     ax,3100h
        int     21h

        DOS_ROUTINES
