; HOOK21.COM N [NAME]: a resident program that hooks INT 21h and takes N
; bytes of its caller's stack on each call of the program NAME (the name
; DOS writes into a program's MCB, at offset 8 of the MCB just below the
; caller's CS: for a .COM, its PSP's), or of every program when NAME is
; left out.  With N bytes the old handler is entered N bytes deeper on the
; caller's stack than without the hook: the hook's saved registers and
; frames count within N, and the rest of the N bytes is written with 5Ah.
; The old handler is entered as INT 21h would enter it (the caller's
; registers and flags, IF and TF clear, the caller's flags in its frame);
; its returned registers and flags go back to the caller as they are.
; N = 0 chains without a byte more, as if the hook were not there.
;
; The first run stays resident.  A run that finds its own handler as INT
; 21h's sets its N and NAME there instead, and writes to standard output
; what it did since it was installed or last set, then ends:
;
;   CALLS hhhh    the calls it took N bytes on
;   LOWEST hhhh   the lowest caller's SP among them (the SP before the
;                 INT), FFFF when none
;
;   HOOK21 256 ARENA    installs it, 256 bytes on every call of ARENA
;   HOOK21 0 >H.TXT     makes it harmless and reports
;
; N is 0 or an even number from 22 to 4096.  A bad tail shows the usage
; and ends with exit code 1.
%include "dos.inc"
        org     100h
        jmp     install

; The hook's own bytes within N: its registers (14), the word that finds
; its frame again (2) and the frame of the call to the old handler (6).
FRAME           equ     22
MOST            equ     4096
PATTERN         equ     5Ah

signature:      db      'HOOK21'
SIGNATURE_BYTES equ     $ - signature
old_21:         dd      0
depth:          dw      0
calls:          dw      0
lowest:         dw      0FFFFh
program:        times   8 db 0

; INT 21h.  On entry SP is the caller's SP (c) less the INT frame: IP at
; c-6, CS at c-4, the flags at c-2.
hook:
        cmp     word [cs:depth],0
        je      .chain
        push    bp
        mov     bp,sp                   ; c-8: the caller's BP
        push    ds
        push    si
        push    cx
        push    di
        push    es
        push    ax                      ; c-20 = BP-12
        mov     ax,[bp+4]               ; the caller's CS
        mov     di,program
        call    name_match
        jne     .not_taken
        lea     ax,[bp+8]
        cmp     ax,[cs:lowest]
        jae     .counted
        mov     [cs:lowest],ax
.counted:
        inc     word [cs:calls]
        mov     cx,[cs:depth]
        sub     cx,FRAME
        sub     sp,cx                   ; c-N+2
        mov     di,sp
        push    ss
        pop     es
        mov     al,PATTERN
        cld
        rep stosb
        mov     ax,[bp-12]
        mov     es,[bp-10]
        mov     di,[bp-8]
        mov     cx,[bp-6]
        mov     si,[bp-4]
        mov     ds,[bp-2]
        push    bp                      ; this frame, for the way back
        push    word [bp+6]             ; the flags the old handler returns through
        push    word [bp+6]
        popf                            ; DF as the caller had it
        mov     bp,[bp]
        cli
        call    far [cs:old_21]         ; entered at c-6-N
        ; SP = c-N+2, the frame word on top, the flags as returned.
        ; Only MOV, PUSH and POP from here: no flag changes.
        push    bp
        mov     bp,sp
        push    ax
        mov     ax,[bp]                 ; the returned BP
        mov     bp,[bp+2]               ; c-8
        mov     [bp],ax
        pop     ax
        mov     sp,bp
        pop     bp
        retf    2
.not_taken:
        pop     ax
        pop     es
        pop     di
        pop     cx
        pop     si
        pop     ds
        pop     bp
.chain:
        jmp     far [cs:old_21]

        NAME_MATCH

resident_end:

install:
        cld
        call    parse
        jc      usage
        mov     ax,3521h
        int     21h
        cmp     bx,hook
        jne     .new
        mov     si,signature
        mov     di,si
        mov     cx,SIGNATURE_BYTES
        repe cmpsb
        jne     .new
        ; ES is the resident copy: set it, then report.
        cli
        mov     ax,[new_depth]
        mov     [es:depth],ax
        mov     si,new_program
        mov     di,program
        mov     cx,8
        rep movsb
        xor     ax,ax
        xchg    ax,[es:calls]
        mov     bx,0FFFFh
        xchg    bx,[es:lowest]
        sti
        push    cs
        pop     es
        mov     di,calls_digits
        call    hex_word
        mov     ax,bx
        mov     di,lowest_digits
        call    hex_word
        mov     dx,report
        mov     cx,report_end - report
        mov     bx,1
        call    write
        jmp     done
.new:
        mov     [old_21],bx
        mov     [old_21+2],es
        push    cs
        pop     es
        mov     ax,[new_depth]
        mov     [depth],ax
        mov     si,new_program
        mov     di,program
        mov     cx,8
        rep movsb
        mov     dx,hook
        mov     ax,2521h
        int     21h
        ; The environment block stays, as KEYFEED's does.
        STAY_RESIDENT resident_end

usage:
        mov     dx,usage_text
        mov     ah,09h
        int     21h
        mov     al,1
        jmp     exit_with

; The tail into new_depth and new_program.  Carry set when it is bad.
parse:
        call    skip_blanks
        xor     bx,bx
        xor     cx,cx
.digit: sub     al,'0'
        cmp     al,9
        ja      .number
        mov     ax,10
        mul     bx
        jc      .bad
        mov     bx,ax
        mov     al,[si-1]
        sub     al,'0'
        cbw
        add     bx,ax
        jc      .bad
        inc     cx
        lodsb
        jmp     .digit
.number:
        jcxz    .bad
        mov     [new_depth],bx
        test    bx,bx
        jz      .name
        test    bl,1
        jnz     .bad
        cmp     bx,FRAME
        jb      .bad
        cmp     bx,MOST
        ja      .bad
.name:  dec     si
        call    blanks
        jc      .bad
        cmp     al,0Dh
        je      .end
        mov     di,new_program
        mov     cx,8
.char:  lodsb
        cmp     al,' '
        jbe     .named
        jcxz    .bad
        mov     [di],al
        inc     di
        dec     cx
        jmp     .char
.named: dec     si
        call    blanks
        cmp     al,0Dh
        jne     .bad
.end:   clc
        ret
.bad:   stc
        ret

; AL = the character at SI after the blanks there, SI at it.  Carry set
; when there were none and it is not the CR.
blanks: lodsb
        cmp     al,' '
        je      .more
        cmp     al,9
        je      .more
        dec     si
        cmp     al,0Dh
        je      .ok
        stc
        ret
.more:  lodsb
        cmp     al,' '
        je      .more
        cmp     al,9
        je      .more
        dec     si
.ok:    clc
        ret

new_depth:      dw      0
new_program:    times   8 db 0
report:         db      'CALLS '
calls_digits:   db      '0000',13,10,'LOWEST '
lowest_digits:  db      '0000',13,10
report_end:
usage_text:
        db      'HOOK21 N [NAME]: N bytes of the stack on each INT 21h call of NAME',13,10
        db      '  (every program without NAME); N is 0 or even, 22 to 4096.',13,10,'$'

        DOS_ROUTINES
