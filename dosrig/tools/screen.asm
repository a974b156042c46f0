; SCREEN.COM FILE [N]: saves the characters of the 80x25 text screen at
; B800:0000 to FILE, 25 lines of 80 characters, each ended by CR LF; with
; N, those of display page N (B800:N000, where KEYFEED's SNAP copies the
; screen).  8086 code, for machines older than the 386 too.  Exit code 0,
; or 1 when FILE cannot be written.
%include "dos.inc"
        cpu     8086
        org     100h
        call    tail_name
        jc      fail
        xor     bp,bp
        cmp     al,0Dh                  ; the name ended the tail
        je      .page
        push    dx
        call    hex_at
        pop     dx
        mov     cl,12
        shl     bx,cl
        mov     bp,bx
.page:  call    create
        mov     di,lines
        mov     si,bp
        push    ds
        mov     ax,0B800h
        mov     ds,ax
        mov     dx,25
.row:   mov     cx,80
.column:
        lodsw                           ; the character, and its colours
        mov     [es:di],al
        inc     di
        loop    .column
        mov     word [es:di],0A0Dh
        add     di,2
        dec     dx
        jnz     .row
        pop     ds
        mov     dx,lines
        mov     cx,25 * 82
        call    write
        call    close
        jmp     done

        DOS_ROUTINES

lines:
