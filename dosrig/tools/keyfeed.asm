; KEYFEED.COM SCRIPT: stays resident and types keys into the BIOS keyboard
; buffer (head 0040:001Ah, tail 0040:001Ch, buffer 0040:001Eh..003Dh) on
; the timer tick, as SCRIPT says.  For DOSBox, where keys cannot be typed
; from outside.  The items of SCRIPT, separated by blanks:
;
;   +N        wait N timer ticks (18.2 a second) before the next item
;   "text"    each character of text as a key, with its US scan code
;   ENTER ESC TAB BKSP SPACE   those keys
;   BREAK     Ctrl-Break as the BIOS gives it: the buffer emptied, bit 7
;             of 0040:0071h set, INT 1Bh, then the key 0000h
;   SNAP      no key: the 80x25 text screen (page 0 at B800:0000) copied
;             to the next of pages 1 to 7 (B800:1000, B800:2000, ...),
;             which SCREEN.COM reads back; past page 7, nothing
;   #hhhh     the key word hhhh: scan code high, character low (#3B00 F1)
;   *N        the items since the previous *N (or the start), N times in all
;
; Keys before the first +N go in at once, while KEYFEED installs, so they
; are type-ahead for the next program.  After that one key goes in per
; tick; a full buffer holds the key back to the next tick.  When the script
; is done the hook stays in place and does nothing.
;
;   KEYFEED +18 "x" +18 ENTER     x after a second, Enter a second later
;   KEYFEED +9 ENTER *60          Enter every half second for 30 s
;
; A bad script, or one of more than 128 keys and waits, shows the usage
; and ends with exit code 1, not resident.

KIND_DELAY      equ     1
KIND_KEY        equ     2
KIND_BREAK      equ     3
KIND_SNAP       equ     4
VIDEO           equ     0B800h
PAGE_WORDS      equ     80*25
BIOS_DATA       equ     40h
KB_HEAD         equ     1Ah
KB_TAIL         equ     1Ch
KB_START        equ     1Eh
KB_END          equ     3Eh
BREAK_FLAG      equ     71h

        org     100h
        jmp     install

old_1c:         dd      0
pos:            dw      events
last:           dw      events
ticks:          dw      0
snap_page:      dw      1000h

; INT 1Ch, from the BIOS timer interrupt with interrupts off.
tick:
        push    ax
        push    bx
        push    si
        push    di
        push    ds
        mov     ax,BIOS_DATA
        mov     ds,ax
        cmp     word [cs:ticks],0
        je      .feed
        dec     word [cs:ticks]
        jmp     .chain
.feed:
        call    feed_one
.chain:
        pop     ds
        pop     di
        pop     si
        pop     bx
        pop     ax
        jmp     far [cs:old_1c]

; With DS = 0040h: takes the delays at pos, then puts in one key.  Carry
; set when no key went in (a wait began, the script is done, or the buffer
; is full).
feed_one:
        mov     si,[cs:pos]
.item:
        cmp     si,[cs:last]
        jae     .none
        mov     al,[cs:si]
        mov     bx,[cs:si+1]
        cmp     al,KIND_DELAY
        jne     .key
        add     si,3
        mov     [cs:pos],si
        mov     [cs:ticks],bx
        test    bx,bx
        jz      .item
.none:
        stc
        ret
.key:
        cmp     al,KIND_SNAP
        jne     .not_snap
        call    snap
        add     si,3
        mov     [cs:pos],si
        jmp     .item
.not_snap:
        cmp     al,KIND_BREAK
        jne     .store
        mov     word [KB_HEAD],KB_START
        mov     word [KB_TAIL],KB_START
        or      byte [BREAK_FLAG],80h
        int     1Bh
        xor     bx,bx
.store:
        mov     di,[KB_TAIL]
        lea     ax,[di+2]
        cmp     ax,KB_END
        jb      .in_range
        mov     ax,KB_START
.in_range:
        cmp     ax,[KB_HEAD]
        je      .none
        mov     [di],bx
        mov     [KB_TAIL],ax
        add     si,3
        mov     [cs:pos],si
        clc
        ret

; Page 0 of the text screen to the page at snap_page, then the next.
snap:
        cmp     word [cs:snap_page],8000h
        jae     .full
        push    cx
        push    si
        push    di
        push    ds
        push    es
        mov     ax,VIDEO
        mov     ds,ax
        mov     es,ax
        xor     si,si
        mov     di,[cs:snap_page]
        mov     cx,PAGE_WORDS
        cld
        rep movsw
        add     word [cs:snap_page],1000h
        pop     es
        pop     ds
        pop     di
        pop     si
        pop     cx
.full:
        ret

; Three bytes an item: kind, word.
events:         times   128*3 db 0
events_end:
resident_end:

tail_end:       dw      0
group:          dw      events

install:
        call    parse
        jc      usage
        cmp     word [last],events
        je      usage

        push    ds
        mov     ax,BIOS_DATA
        mov     ds,ax
.ahead:
        call    feed_one
        jnc     .ahead
        pop     ds

        mov     ax,351Ch
        int     21h
        mov     [old_1c],bx
        mov     [old_1c+2],es
        mov     ax,251Ch
        mov     dx,tick
        int     21h

        ; The environment block stays: freed, it would leave a hole below
        ; this block, and the next program's environment would land there,
        ; apart from its PSP.
        mov     dx,(resident_end - $$ + 100h + 15) / 16
        mov     ax,3100h
        int     21h

usage:
        mov     dx,usage_text
        mov     ah,09h
        int     21h
        mov     ax,4C01h
        int     21h

; The command tail into events.  Carry set on a bad item.
parse:
        mov     si,81h
        mov     cl,[80h]
        xor     ch,ch
        add     cx,si
        mov     [tail_end],cx
        mov     di,events
.next:
        call    skip_blanks
        cmp     si,[tail_end]
        jae     .done
        lodsb
        cmp     al,'+'
        je      .delay
        cmp     al,'"'
        je      .text
        cmp     al,'#'
        je      .word
        cmp     al,'*'
        je      .repeat
        dec     si
        jmp     .name
.delay:
        call    decimal
        jc      .bad
        mov     bl,KIND_DELAY
        jmp     .number_item
.word:
        call    hexadecimal
        jc      .bad
        mov     bl,KIND_KEY
.number_item:
        call    put
        jc      .bad
        call    at_separator
        jc      .bad
        jmp     .next
.text:
        cmp     si,[tail_end]
        jae     .bad
        lodsb
        cmp     al,'"'
        je      .next
        cmp     al,20h
        jb      .bad
        cmp     al,7Eh
        ja      .bad
        xor     bh,bh
        mov     bl,al
        mov     ah,[scan_codes + bx - 20h]
        mov     bl,KIND_KEY
        call    put
        jc      .bad
        jmp     .text
.name:
        mov     bx,names
.try:
        cmp     byte [bx],0
        je      .bad
        mov     dx,si
.compare:
        mov     al,[bx]
        test    al,al
        jz      .name_end
        cmp     si,[tail_end]
        jae     .miss
        mov     ah,[si]
        cmp     ah,'a'
        jb      .upper
        cmp     ah,'z'
        ja      .upper
        sub     ah,20h
.upper:
        cmp     ah,al
        jne     .miss
        inc     si
        inc     bx
        jmp     .compare
.name_end:
        call    at_separator
        jc      .miss
        mov     ax,[bx+2]
        mov     bl,[bx+1]
        call    put
        jc      .bad
        jmp     .next
.repeat:
        call    decimal
        jc      .bad
        call    at_separator
        jc      .bad
        mov     cx,di
        sub     cx,[group]
        jz      .bad
        mov     dx,ax
        push    si
.copy:
        dec     dx
        js      .bad_copy
        jz      .copied
        mov     ax,di
        add     ax,cx
        cmp     ax,events_end
        ja      .bad_copy
        mov     si,[group]
        push    cx
        rep     movsb
        pop     cx
        jmp     .copy
.copied:
        pop     si
        mov     [last],di
        mov     [group],di
        jmp     .next
.bad_copy:
        pop     si
        jmp     .bad
.miss:
        mov     si,dx
.skip_name:
        inc     bx
        cmp     byte [bx-1],0
        jne     .skip_name
        add     bx,3
        jmp     .try
.done:
        clc
        ret
.bad:
        stc
        ret

; BL = kind, AX = word.  Carry set when events is full.
put:
        cmp     di,events_end
        cmc
        jc      .full
        mov     [di],bl
        mov     [di+1],ax
        add     di,3
        mov     [last],di
.full:
        ret

skip_blanks:
        cmp     si,[tail_end]
        jae     .end
        cmp     byte [si],' '
        je      .blank
        cmp     byte [si],9
        jne     .end
.blank:
        inc     si
        jmp     skip_blanks
.end:
        ret

; Carry clear when SI is at a blank or at the end of the tail.
at_separator:
        cmp     si,[tail_end]
        jae     .yes
        cmp     byte [si],' '
        je      .yes
        cmp     byte [si],9
        je      .yes
        stc
        ret
.yes:
        clc
        ret

; AX = the decimal number at SI (at least one digit, at most 65535).
decimal:
        xor     ax,ax
        xor     cx,cx
.digit:
        cmp     si,[tail_end]
        jae     .end
        mov     bl,[si]
        sub     bl,'0'
        cmp     bl,9
        ja      .end
        mov     dx,10
        mul     dx
        jc      .end_bad
        xor     bh,bh
        add     ax,bx
        jc      .end_bad
        inc     si
        inc     cx
        jmp     .digit
.end:
        cmp     cx,1
        ret
.end_bad:
        stc
        ret

; AX = the one to four hex digits at SI.
hexadecimal:
        xor     ax,ax
        xor     cx,cx
.digit:
        cmp     si,[tail_end]
        jae     .end
        mov     bl,[si]
        or      bl,20h
        sub     bl,'0'
        cmp     bl,9
        jbe     .value
        sub     bl,'a'-'0'
        cmp     bl,5
        ja      .end
        add     bl,10
.value:
        cmp     cx,4
        jae     .end_bad
        shl     ax,4
        or      al,bl
        inc     si
        inc     cx
        jmp     .digit
.end:
        cmp     cx,1
        ret
.end_bad:
        stc
        ret

; Each name in capitals, its zero, its kind and its key word.
names:
        db      'ENTER',0,KIND_KEY
        dw      1C0Dh
        db      'ESC',0,KIND_KEY
        dw      011Bh
        db      'TAB',0,KIND_KEY
        dw      0F09h
        db      'BKSP',0,KIND_KEY
        dw      0E08h
        db      'SPACE',0,KIND_KEY
        dw      3920h
        db      'BREAK',0,KIND_BREAK
        dw      0
        db      'SNAP',0,KIND_SNAP
        dw      0
        db      0

; Scan codes of the US keyboard for the characters 20h to 7Eh.
scan_codes:
        db      39h,02h,28h,04h,05h,06h,08h,28h,0Ah,0Bh,09h,0Dh,33h,0Ch,34h,35h  ; 20-2F
        db      0Bh,02h,03h,04h,05h,06h,07h,08h,09h,0Ah,27h,27h,33h,0Dh,34h,35h  ; 30-3F
        db      03h,1Eh,30h,2Eh,20h,12h,21h,22h,23h,17h,24h,25h,26h,32h,31h,18h  ; 40-4F
        db      19h,10h,13h,1Fh,14h,16h,2Fh,11h,2Dh,15h,2Ch,1Ah,2Bh,1Bh,07h,0Ch  ; 50-5F
        db      29h,1Eh,30h,2Eh,20h,12h,21h,22h,23h,17h,24h,25h,26h,32h,31h,18h  ; 60-6F
        db      19h,10h,13h,1Fh,14h,16h,2Fh,11h,2Dh,15h,2Ch,1Ah,2Bh,1Bh,29h      ; 70-7E

usage_text:
        db      'KEYFEED +N "text" ENTER ESC TAB BKSP SPACE BREAK SNAP #hhhh *N ...',13,10
        db      '  +N waits N timer ticks; keys before the first +N go in at once;',13,10
        db      '  *N: the items since the last *N, N times in all.',13,10,'$'
