; QEXIT.COM: ends a QEMU run from inside DOS.  QEMU's isa-debug-exit
; device at port F4h quits at once with status (AL << 1) | 1.  Elsewhere
; (DOSBox, a real PC) the write goes nowhere and the program just ends.
        org     100h
        mov     al,0
        out     0F4h,al
        mov     ax,4C00h
        int     21h
