; ENVSAVE.COM [FILE]: a stand-in command interpreter.  Saves the strings
; of the environment block it was given (PSP word 2Ch), byte for byte up to
; and including the final zero, to FILE (ENV.BIN when the command tail is
; empty, as it is for a shell) and ends with exit code 0; 1 when the file
; cannot be written or no pair of zero bytes lies in the first 32 KiB.
%include "dos.inc"
        org     100h
        mov     dx,default_name
        call    tail_name
        call    save_environment
        jmp     done

default_name:
        db      'ENV.BIN',0

        DOS_ROUTINES
