; STKPEEK.COM END PROGRAM [ARGS]: runs PROGRAM (a full name, with its
; extension) with ARGS as its command tail, and after it has ended writes
; STACK.TXT beside itself: "STACK hhhh" and CR LF, the bytes in
; use below offset END (hex) of the program's PSP, counted down to the first
; run of 8 fill bytes (A5h), or FFFF when there is no such run; then
; "ENV hhhh" and CR LF, the environment word (2Ch) of that PSP as the
; program left it, or FFFF when there is no such PSP.  For ARENA
; with END = __resident_end (ARENA.MAP): what its resident stack, filled
; with A5h before use, used in all, the reload included.  The program's
; PSP is the first paragraph above this program's block that begins with
; INT 20h and names this program as its parent (stale copies of such PSPs
; are wiped from free memory before the run); its memory is freed but not
; yet reused.  Exit code the program's, or 1 when it cannot be run.
%include "dos.inc"
        org     100h
        SHRINK_TO_STACK
        call    tail_hex                ; END
        mov     [end_offset],bx
        push    si
        call    wipe_stale
        pop     si
        dec     si
        call    run_rest                ; PROGRAM and its tail
        jc      fail
        mov     [code],al

        mov     ax,cs                   ; the child's PSP
        add     ax,(stack_top - $$ + 100h + 15) / 16
.find:  cmp     ax,0A000h
        jae     .none
        mov     es,ax
        cmp     word [es:0],20CDh
        jne     .next
        mov     bx,[es:16h]
        mov     cx,cs
        cmp     bx,cx
        je      .found
.next:  inc     ax
        jmp     .find
.found: mov     bx,[es:2Ch]
        mov     [env_word],bx
        mov     bx,[end_offset]
        call    stack_in_use
        jmp     .show
.none:  mov     ax,0FFFFh
.show:  push    cs
        pop     es
        mov     di,digits
        call    hex_word
        mov     ax,[env_word]
        mov     di,env_digits
        call    hex_word
        mov     si,out_name             ; STACK.TXT beside this program
        mov     cx,10
        mov     di,out_path
        call    beside_self
        call    create
        mov     dx,text
        mov     cx,text_end - text
        call    write
        call    close
        mov     al,[code]
        jmp     exit_with

; Earlier runs from the same place leave copies of PSPs that name this
; program as their parent in free memory, where the search above would
; find them first: for a moment this program takes the largest free block
; and wipes each one's INT 20h, then gives the block back.
wipe_stale:
        mov     bx,0FFFFh
        mov     ah,48h
        int     21h                     ; fails: BX = the largest block
        mov     ah,48h
        int     21h
        jc      .done
        mov     dx,ax
        add     bx,ax                   ; the paragraph behind the block
        mov     cx,cs
.look:  mov     es,dx
        cmp     word [es:0],20CDh
        jne     .next
        cmp     [es:16h],cx
        jne     .next
        mov     word [es:0],0
.next:  inc     dx
        cmp     dx,bx
        jb      .look
        mov     es,ax
        mov     ah,49h
        int     21h
.done:  push    cs
        pop     es
        ret

end_offset:
        dw      0
code:   db      0
out_name:
        db      'STACK.TXT',0
env_word:
        dw      0FFFFh
text:   db      'STACK '
digits: db      '0000',13,10,'ENV '
env_digits:
        db      '0000',13,10
text_end:

        DOS_ROUTINES
        RUN_REST

run_tail:
        times   128 db 0
out_path:
        times   80 db 0
run_program:
        times   80 db 0
        align   2
        times   128 db 0
stack_top:
