; TYPEKEYS.COM TICKS KEYS: stays resident and types KEYS into the BIOS
; keyboard buffer, one key per timer tick (18.2 a second), the first one
; TICKS ticks after it was started.  In KEYS a ~ stands for Enter and each
; backquote for a pause of another TICKS ticks.  For DOSBox, which has no
; way to press keys from outside.  The buffer runs from 0040:001E to
; 0040:003D; its head word is at 0040:001A, its tail word at 0040:001C.
        org     100h
        jmp     install

reload: dw      0
countdown:
        dw      0
next:   dw      keys
old_1c: dd      0

; INT 1Ch, called by the BIOS timer interrupt on every tick.
tick:   push    ax
        push    bx
        push    si
        push    ds
        push    cs
        pop     ds
        cmp     word [countdown],0
        je      .type
        dec     word [countdown]
        jmp     .done
.type:  mov     si,[next]
        lodsb
        or      al,al
        jz      .done
        cmp     al,'`'
        jne     .key
        mov     [next],si
        mov     ax,[reload]
        mov     [countdown],ax
        jmp     .done
.key:   xor     ah,ah
        cmp     al,'~'
        jne     .put
        mov     ax,1C0Dh
.put:   push    ds
        mov     bx,40h
        mov     ds,bx
        mov     bx,[1Ch]
        push    bx
        add     bx,2
        cmp     bx,3Eh
        jb      .room
        mov     bx,1Eh
.room:  cmp     bx,[1Ah]
        pop     bx
        je      .full
        mov     [bx],ax
        add     bx,2
        cmp     bx,3Eh
        jb      .tail
        mov     bx,1Eh
.tail:  mov     [1Ch],bx
        pop     ds
        mov     [next],si
        jmp     .done
.full:  pop     ds
.done:  pop     ds
        pop     si
        pop     bx
        pop     ax
        jmp     far [cs:old_1c]

keys:   times 128 db 0
resident_end:

install:
        mov     si,81h
.skip:  lodsb
        cmp     al,' '
        je      .skip
        xor     bx,bx
.digit: sub     al,'0'
        cmp     al,9
        ja      .number
        cbw
        xchg    ax,bx
        mov     cx,10
        mul     cx
        add     bx,ax
        lodsb
        jmp     .digit
.number:
        mov     [reload],bx
        mov     [countdown],bx
        mov     di,keys
        mov     cx,127
.copy:  lodsb
        cmp     al,0Dh
        je      .copied
        stosb
        loop    .copy
.copied:
        mov     ax,351Ch
        int     21h
        mov     [old_1c],bx
        mov     [old_1c+2],es
        mov     dx,tick
        mov     ax,251Ch
        int     21h
        mov     dx,(resident_end - $$ + 100h + 15) / 16
        mov     ax,3100h
        int     21h
