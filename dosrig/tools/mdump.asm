; MDUMP.COM FILE: saves the first 640 KiB of memory to FILE behind a
; 16-byte header (see dump_memory in dos.inc).  Exit code 0, or 1 when the
; file cannot be written.
;
; The name has five letters like ARENA, so DOS gives this program an
; environment block of the same size, and a program run right after it
; from the same directory gets the same blocks at the same segments.
%include "dos.inc"
        org     100h
        call    tail_name
        jc      fail
        call    dump_memory
        jmp     done

        DOS_ROUTINES
