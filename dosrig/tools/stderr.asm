; STDERR.COM FILE PROGRAM [ARGS]: runs PROGRAM (a full name, with its
; extension) with ARGS as its command tail and its standard error going
; to the new file FILE; ends with PROGRAM's exit code, or 1 when FILE
; cannot be made or PROGRAM not run.
%include "dos.inc"
        cpu     8086
        org     100h
        SHRINK_TO_STACK
        call    tail_name               ; FILE
        jc      fail
        call    create
        mov     cx,2
        mov     ah,46h                  ; handle 2 becomes FILE
        int     21h
        jc      fail
        mov     ah,3Eh
        int     21h
        call    run_rest                ; PROGRAM and its tail
        jc      fail
        jmp     exit_with


        DOS_ROUTINES
        RUN_REST

run_tail:
        times   128 db 0
run_program:
        times   80 db 0
        align   2
        times   128 db 0
stack_top:
