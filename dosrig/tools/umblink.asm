; UMBLINK.COM 0|1: INT 21h AX=5803h with BX = 0, upper memory cut off the
; MCB chain, or 1, linked to it.  Exit code 0, or 1 when the tail holds
; no digit or DOS refuses (no upper memory).
%include "dos.inc"
        cpu     8086
        org     100h
        call    tail_hex
        test    cx,cx
        jz      fail
        mov     ax,5803h
        int     21h
        jc      fail
        jmp     done

        DOS_ROUTINES
