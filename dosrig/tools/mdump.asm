; MDUMP.COM FILE [END]: saves memory from 0000:0000 up to segment END
; (hex, a multiple of 800h; A000 when left out: the first 640 KiB) to FILE
; behind a 16-byte header (see dump_memory in dos.inc).  F000 takes upper
; memory too.  Exit code 0, or 1 when END is no such segment or the file
; cannot be written.
;
; The name has five letters like ARENA, so DOS gives this program an
; environment block of the same size, and a program run right after it
; from the same directory gets the same blocks at the same segments.
%include "dos.inc"
        org     100h
        call    tail_name
        jc      fail
        cmp     al,0Dh                  ; the name ended the tail
        je      .whole
        push    dx
        call    hex_at
        pop     dx
        jcxz    .whole
        test    bx,7FFh
        jnz     fail
        test    bx,bx
        jz      fail
        mov     [dump_header.end],bx
.whole: call    dump_memory
        jmp     done

        DOS_ROUTINES
