; EXITMCB.COM NAME FILE: a resident program that records the MCB chain at
; the moment the program NAME ends (the name DOS writes into a program's
; MCB, at offset 8 of the MCB just below the caller's CS: for a .COM, its
; PSP's).  When NAME calls INT 21h AH=4Ch it writes FILE (a full path),
; then lets the call go on:
;
;   16 bytes     "ARENAEXT", the ending program's PSP segment, that PSP's
;                word 2Ch, the first MCB's segment (INT 21h 52h), 0
;   then, for every header of the chain walked from the first MCB, its 16
;   bytes as they stand, each followed by its block's bytes when the block
;   has at most 80h paragraphs.  The walk stops after a header whose type
;   is not M (the last, or a damaged one), or at A000h.
;
; A reader finds each header's segment from the first MCB and the sizes.
; The file is written and closed inside the call, before DOS frees the
; program's memory.  Exit code 1, and nothing resident, when the tail is
; not two words.
%include "dos.inc"
        org     100h
        jmp     install

old_21:         dd      0
program:        times   8 db 0
path:           times   80 db 0
busy:           db      0
handle:         dw      0
header:         db      'ARENAEXT'
.psp:           dw      0
.env:           dw      0
.first:         dw      0
                dw      0
SMALL           equ     80h

; INT 21h.  On entry the caller's IP, CS and flags are at SP.
hook:
        cmp     ah,4Ch
        jne     .chain
        cmp     byte [cs:busy],0
        jne     .chain
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    ds
        push    es
        push    bp
        mov     bp,sp
        mov     ax,[bp+20]              ; the caller's CS
        mov     di,program
        call    name_match
        jne     .back
        mov     byte [cs:busy],1
        push    cs
        pop     ds
        mov     [header.psp],ax
        call    record
        mov     byte [cs:busy],0
.back:  pop     bp
        pop     es
        pop     ds
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
.chain: jmp     far [cs:old_21]

        NAME_MATCH

; Writes FILE.  DS = CS.
record:
        mov     es,[header.psp]
        mov     ax,[es:2Ch]
        mov     [header.env],ax
        mov     ah,52h
        int     21h
        mov     ax,[es:bx-2]
        mov     [header.first],ax
        push    cs
        pop     es
        mov     dx,path
        mov     ah,3Ch
        xor     cx,cx
        int     21h
        jc      .out
        mov     [handle],ax
        mov     dx,header
        mov     cx,16
        call    put
        mov     si,[header.first]
.walk:  cmp     si,0A000h
        jae     .close
        xor     dx,dx
        mov     cx,16
        mov     ds,si
        call    put
        mov     ds,si
        mov     al,[0]
        mov     bx,[3]
        push    cs
        pop     ds
        cmp     bx,SMALL
        ja      .next
        mov     cx,bx
        shl     cx,1
        shl     cx,1
        shl     cx,1
        shl     cx,1
        jcxz    .next
        lea     di,[si+1]
        mov     ds,di
        xor     dx,dx
        push    bx
        call    put
        pop     bx
        push    cs
        pop     ds
.next:  cmp     al,'M'
        jne     .close
        add     si,bx
        jc      .close
        inc     si
        jz      .close
        jmp     .walk
.close: mov     bx,[cs:handle]
        mov     ah,3Eh
        int     21h
.out:   ret

; CX bytes from DS:DX to the file; AX kept.
put:    push    ax
        mov     bx,[cs:handle]
        mov     ah,40h
        int     21h
        pop     ax
        ret

resident_end:

install:
        cld
        call    skip_blanks
        dec     si
        mov     di,program
        mov     cx,8
.name:  lodsb
        cmp     al,' '
        jbe     .named
        jcxz    usage
        stosb
        dec     cx
        jmp     .name
.named: cmp     di,program
        je      usage
        dec     si
.blank: lodsb
        cmp     al,' '
        je      .blank
        cmp     al,0Dh
        je      usage
        dec     si
        mov     di,path
        mov     cx,79
.file:  lodsb
        cmp     al,' '
        jbe     .filed
        jcxz    usage
        stosb
        dec     cx
        jmp     .file
.filed: mov     ax,3521h
        int     21h
        mov     [old_21],bx
        mov     [old_21+2],es
        push    cs
        pop     es
        mov     dx,hook
        mov     ax,2521h
        int     21h
        STAY_RESIDENT resident_end

usage:
        mov     dx,usage_text
        mov     ah,09h
        int     21h
        mov     al,1
        jmp     exit_with

usage_text:
        db      'EXITMCB NAME FILE: the MCB chain into FILE when NAME ends',13,10,'$'

        DOS_ROUTINES
