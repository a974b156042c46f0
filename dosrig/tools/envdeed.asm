; ENVDEED.COM: a stand-in command interpreter that does one thing to its
; parent's environment block, the block that the word 2Ch of the PSP named
; by its own PSP's word 16h names, as the variable DEED says:
;
;   NONE  nothing
;   WRIT  fills the block's bytes (not its header) with 57h
;   SHRK  shrinks it to one paragraph (INT 21h AH=4Ah, BX=1)
;   FREE  gives it back (AH=49h)
;   GROW  asks for FFFFh paragraphs, a grow that fails (AH=4Ah)
;   DOS8  gives it back, then writes 0008h as its owner and 5Ah into its
;         bytes: another owner takes the place
;   FTSR  gives it back, then stays resident (AH=31h) with its PSP and code
;   LOST  DOS8, then leaves DOS no free memory but the paragraphs right
;         behind the parent's block that the parent takes to grow to PROG
;         paragraphs (PROG: a variable, hex): its own block is made to end
;         there, its environment block is given to 0008h unless it lies
;         there, and every block DOS has free is allocated and given to
;         0008h
;
; Before it ends (or stays) it writes DEED.TXT beside itself:
;
;   ENV ssss     the block's segment
;   SIZE pppp    its paragraphs before the deed
;   CF c AX aaaa the carry flag and AX that DOS answered the deed's call
;                with (0 and 0000 for none)
;   AFTER oooo pppp  the owner and the paragraphs its header names after
;                the deed, as this program sees them
;
; Exit code 0; 1 when something fails, DEED is missing or unknown.
%include "dos.inc"
        org     100h
        SHRINK_TO_STACK
        mov     es,[16h]                ; the parent's PSP
        mov     ax,[es:2Ch]
        mov     [block],ax
        mov     di,env_digits
        call    hex_word
        mov     ax,[block]
        dec     ax
        mov     es,ax
        mov     ax,[es:3]
        mov     [paragraphs],ax
        mov     di,size_digits
        call    hex_word
        mov     si,deed_name
        call    find_var
        jc      fail
        mov     eax,[es:di]             ; 386 or later: the tests' machines
        push    cs
        pop     es
        mov     si,deeds
.look:  cmp     word [si],0
        je      fail
        cmp     eax,[si]
        je      .found
        add     si,6
        jmp     .look
.found: push    si
        call    [si+4]
        pop     si
        mov     di,carry_digit
        mov     byte [di],'0'
        jnc     .carry
        mov     byte [di],'1'
.carry: mov     di,ax_digits
        call    hex_word
        mov     ax,[block]
        dec     ax
        mov     es,ax
        mov     ax,[es:1]
        mov     di,owner_digits
        call    hex_word
        mov     ax,[es:3]
        mov     di,after_digits
        call    hex_word
        push    cs
        pop     es
        cmp     si,ftsr_deed
        je      stay
        call    write_report
        jmp     done

stay:   call    write_report
        STAY_RESIDENT stack_top

deeds:
        db      'NONE'
        dw      nothing
        db      'WRIT'
        dw      write_block
        db      'SHRK'
        dw      shrink
        db      'FREE'
        dw      free
        db      'GROW'
        dw      grow
        db      'DOS8'
        dw      to_dos
ftsr_deed:
        db      'FTSR'
        dw      free
        db      'LOST'
        dw      lost
        dw      0

; Each deed: CF and AX as DOS answered, or clear and 0.
nothing:
        xor     ax,ax
        ret

write_block:
        mov     al,57h
        call    fill_block
        xor     ax,ax
        ret

shrink: mov     bx,1
        jmp     resize
grow:   mov     bx,0FFFFh
resize: mov     es,[block]
        mov     ah,4Ah
        int     21h
        push    cs
        pop     es
        ret

free:   mov     es,[block]
        mov     ah,49h
        int     21h
        push    cs
        pop     es
        ret

; Frees the block; 0008h takes it, 5Ah in its bytes.
to_dos: call    free
        jc      .out
        push    ax
        mov     ax,[block]
        call    give_to_dos
        mov     al,5Ah
        call    fill_block
        pop     ax
        clc
.out:   ret

; The block's bytes filled with AL.  ES = CS after it.
fill_block:
        mov     es,[block]
        xor     di,di
        mov     cx,[paragraphs]
        shl     cx,1
        shl     cx,1
        shl     cx,1                    ; words
        mov     ah,al
        cld
        rep stosw
        push    cs
        pop     es
        ret

; 0008h as the owner of the block at AX.
give_to_dos:
        dec     ax
        push    es
        mov     es,ax
        mov     word [es:1],8
        pop     es
        ret

lost:   call    to_dos
        jc      .out
        mov     si,prog_name
        call    find_var
        jc      fail
        call    hex_at_di               ; BX = PROG
        mov     ax,[16h]
        dec     ax
        mov     es,ax
        sub     bx,[es:3]               ; the paragraphs the parent grows by
        jbe     fail
        inc     ax
        add     ax,[es:3]               ; the header right behind the parent
        push    cs
        pop     es
        ; The region from that header to the end of this program's own
        ; block becomes free when it ends: exactly what the parent takes.
        mov     dx,[2Ch]
        dec     dx
        cmp     dx,ax
        je      .env_there
        inc     dx
        xchg    ax,dx
        call    give_to_dos
        xchg    ax,dx
.env_there:
        add     bx,ax                   ; the paragraph where the region ends
        mov     ax,cs
        sub     bx,ax                   ; this block's new size
        mov     ah,4Ah
        int     21h
        jc      fail
        mov     cx,256                  ; no DOS has that many free blocks
.take:  mov     bx,0FFFFh
        mov     ah,48h
        int     21h
        jnc     fail
        test    bx,bx
        jz      .taken
        mov     ah,48h
        int     21h
        jc      fail
        call    give_to_dos
        loop    .take
        jmp     fail
.taken: xor     ax,ax
.out:   ret

; BX = the hex number at ES:DI (its last four digits); ES = CS after it.
hex_at_di:
        xor     bx,bx
.digit: mov     al,[es:di]
        inc     di
        or      al,20h
        sub     al,'0'
        cmp     al,9
        jbe     .value
        sub     al,'a'-'0'
        cmp     al,5
        ja      .end
        add     al,10
.value: shl     bx,1
        shl     bx,1
        shl     bx,1
        shl     bx,1
        or      bl,al
        jmp     .digit
.end:   push    cs
        pop     es
        ret

; DEED.TXT beside this program.
write_report:
        mov     si,out_name
        mov     cx,9
        mov     di,out_path
        call    beside_self
        call    create
        mov     dx,report
        mov     cx,report_end - report
        call    write
        jmp     close

block:          dw      0
paragraphs:     dw      0
deed_name:      db      'DEED=',0
prog_name:      db      'PROG=',0
out_name:       db      'DEED.TXT',0
report:         db      'ENV '
env_digits:     db      '0000',13,10,'SIZE '
size_digits:    db      '0000',13,10,'CF '
carry_digit:    db      '0 AX '
ax_digits:      db      '0000',13,10,'AFTER '
owner_digits:   db      '0000 '
after_digits:   db      '0000',13,10
report_end:

        DOS_ROUTINES

out_path:       times   80 db 0
        align   2
        times   256 db 0
stack_top:
