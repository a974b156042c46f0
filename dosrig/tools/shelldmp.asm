; SHELLDMP.COM: a stand-in command interpreter that records the machine
; while its parent waits inside the exec call.  It saves the strings of the
; environment block it was given to ENV.BIN (see save_environment in
; dos.inc), and the first 640 KiB of memory to MEM.BIN behind MDUMP.COM's
; 16-byte header (see dump_memory).  The parent's PSP is the word at offset
; 16h of this program's PSP in the dump.  The command tail is not read.
; Exit code 0; 1 when a file cannot be written or no pair of zero bytes
; lies in the first 32 KiB of the environment.
%include "dos.inc"
        org     100h
        mov     dx,env_name
        call    save_environment
        mov     dx,mem_name
        call    dump_memory
        jmp     done

env_name:
        db      'ENV.BIN',0
mem_name:
        db      'MEM.BIN',0

        DOS_ROUTINES
