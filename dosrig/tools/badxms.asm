; BADXMS.COM: a resident XMS driver whose moves all fail.  It answers
; INT 2Fh AX=4300h (AL=80h: installed) and AX=4310h (ES:BX: its entry
; point) and passes every other INT 2Fh call on.  At its entry point:
;
;   00h  the version: AX=0300h, BX=0, DX=0 (no HMA)
;   08h  the free memory: AX = DX = the KB not held, BL=0
;   09h  allocate DX KB: AX=1 and DX the handle when no block is held and
;        DX KB are free, else AX=0 and BL=A0h
;   0Ah  free the block of handle DX: AX=1 when it is the block held,
;        else AX=0 and BL=A2h
;   0Bh  move: AX=0 and BL=A9h (a parity error), whatever it is asked
;   any other function: AX=0 and BL=80h (not implemented)
;
; It holds at most one block, out of 1024 KB, and has no memory behind
; its handle.  The first run stays resident with its code and data.  A
; run that finds it installed writes to standard output what it was asked
; since, one field a line, and ends:
;
;   GRANTED hhhh  blocks allocated
;   FREED hhhh    blocks freed
;   MOVES hhhh    moves asked for, each failed
;   HELD hhhh     the KB of the block held now, FFFF when none
;
; Exit code 0; 1 when another XMS driver answers, or standard output
; cannot be written.
%include "dos.inc"
        org     100h
        jmp     install

TOTAL           equ     1024
HANDLE          equ     1
NONE            equ     0FFFFh

signature:      db      'BADXMS'
SIGNATURE_BYTES equ     $ - signature
old_2f:         dd      0
granted:        dw      0
freed:          dw      0
moves:          dw      0
held:           dw      NONE

; INT 2Fh.
multiplex:
        cmp     ax,4300h
        jne     .entry
        mov     al,80h
        iret
.entry: cmp     ax,4310h
        jne     .chain
        push    cs
        pop     es
        mov     bx,driver
        iret
.chain: jmp     far [cs:old_2f]

; The entry point, called far with the function in AH.
driver: jmp     short .call             ; the short jump a hook may replace
        nop
        nop
        nop
.call:  cmp     ah,00h
        je      .version
        cmp     ah,08h
        je      .query
        cmp     ah,09h
        je      .allocate
        cmp     ah,0Ah
        je      .free
        cmp     ah,0Bh
        je      .move
        xor     ax,ax
        mov     bl,80h
        retf
.version:
        mov     ax,0300h
        xor     bx,bx
        xor     dx,dx
        retf
.query: mov     ax,TOTAL
        cmp     word [cs:held],NONE
        je      .all
        sub     ax,[cs:held]
.all:   mov     dx,ax
        xor     bl,bl
        retf
.allocate:
        cmp     word [cs:held],NONE
        jne     .no_room
        cmp     dx,TOTAL
        ja      .no_room
        mov     [cs:held],dx
        inc     word [cs:granted]
        mov     ax,1
        mov     dx,HANDLE
        retf
.no_room:
        xor     ax,ax
        mov     bl,0A0h
        retf
.free:  cmp     word [cs:held],NONE
        je      .bad_handle
        cmp     dx,HANDLE
        jne     .bad_handle
        mov     word [cs:held],NONE
        inc     word [cs:freed]
        mov     ax,1
        xor     bl,bl
        retf
.bad_handle:
        xor     ax,ax
        mov     bl,0A2h
        retf
.move:  inc     word [cs:moves]
        xor     ax,ax
        mov     bl,0A9h
        retf

resident_end:

install:
        cld
        mov     ax,4300h
        int     2Fh
        cmp     al,80h
        jne     .new
        mov     ax,4310h
        int     2Fh
        cmp     bx,driver
        jne     fail
        mov     si,signature
        mov     di,si
        mov     cx,SIGNATURE_BYTES
        repe cmpsb
        jne     fail
        ; ES is the resident copy.
        mov     ax,[es:granted]
        mov     di,granted_digits
        call    hex_word
        mov     ax,[es:freed]
        mov     di,freed_digits
        call    hex_word
        mov     ax,[es:moves]
        mov     di,moves_digits
        call    hex_word
        mov     ax,[es:held]
        mov     di,held_digits
        call    hex_word
        mov     dx,report
        mov     cx,report_end - report
        mov     bx,1
        call    write
        jmp     done
.new:   mov     ax,352Fh
        int     21h
        mov     [old_2f],bx
        mov     [old_2f+2],es
        mov     dx,multiplex
        mov     ax,252Fh
        int     21h
        ; The environment block stays, as KEYFEED's does.
        STAY_RESIDENT resident_end

report:         db      'GRANTED '
granted_digits: db      '0000',13,10,'FREED '
freed_digits:   db      '0000',13,10,'MOVES '
moves_digits:   db      '0000',13,10,'HELD '
held_digits:    db      '0000',13,10
report_end:

        DOS_ROUTINES
