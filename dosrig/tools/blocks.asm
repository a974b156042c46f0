; BLOCKS.COM hhhh: stays resident holding hhhh (hex) memory blocks of one
; paragraph each, allocated one after the other behind its own block, so
; that the MCB chain grows by that many headers.  Its environment block
; stays allocated as well.  Exit code 0 once resident; 1, not resident,
; when the count is missing or 0, or DOS refuses a block (those allocated
; by then stay).
%include "dos.inc"
        org     100h
        mov     sp,stack_top
        call    tail_hex
        test    bx,bx
        jz      fail
        mov     [count],bx
        mov     bx,RESIDENT
        mov     ah,4Ah
        int     21h
        jc      fail
        mov     cx,[count]
.next:  mov     bx,1
        mov     ah,48h
        int     21h
        jc      fail
        loop    .next
        mov     dx,RESIDENT
        mov     ax,3100h
        int     21h

count:  dw      0

        DOS_ROUTINES

        align   2
        times   128 db 0
stack_top:
RESIDENT equ    (stack_top - $$ + 100h + 15) / 16
