; LOADER.COM MODE PROGRAM [ARGS]: loads PROGRAM (a full name, with its
; extension) with ARGS as its command tail by INT 21h AX=4B01h, sets the
; word 2Ch of its PSP as MODE says, and starts it itself:
;
;   0     the word is 0: the program has no environment
;   COPY  a block this program allocates and owns, filled with a copy of
;         its own environment block
;   OWN   this program's own environment block
;
; The start: the child's PSP becomes the current one (AH=50h), its
; terminate address (PSP 0Ah) is set to this program, and it runs from
; the SS:SP (the word on top is the AX that DOS gives a program) and the
; CS:IP that 4B01h left in the parameter block.  Its end comes back
; through the terminate address.  Then LOADER.TXT is written beside this
; program, one field a line, each "NAME value" and CR LF:
;
;   CODE hh      the child's exit code (INT 21h AH=4Dh)
;   LOADER hhhh  this program's PSP
;   CHILD hhhh   the child's PSP
;   ENV hhhh     the child's word 2Ch as it left it (its PSP is freed, not
;                yet reused)
;   BLOCK hhhh   the block of COPY or OWN; 0000 for 0
;   TYPE hh      the type byte of the block's MCB afterwards (00 for 0)
;   OWNER hhhh   its owner afterwards (0000 for 0)
;   SAME Y       the block's bytes as before the start, up to 4 KiB of
;                them (N when one differs; Y for 0)
;
; Ends with the child's exit code, or 1 when it cannot be loaded.
%include "dos.inc"
        org     100h
        SHRINK_TO_STACK
        call    skip_blanks             ; MODE
        and     al,0DFh                 ; upper case; '0' becomes 10h
        mov     [mode],al
.word:  lodsb
        cmp     al,' '
        ja      .word
        dec     si
        call    parse_rest

        mov     ax,[2Ch]                ; this program's environment
        cmp     byte [mode],'O'
        je      .block
        cmp     byte [mode],'C'
        je      .copy
        cmp     byte [mode],10h
        jne     fail
        xor     ax,ax
        jmp     .block
.copy:  push    ax
        dec     ax
        mov     es,ax
        mov     bx,[es:3]               ; its size in paragraphs
        mov     ah,48h
        int     21h                     ; owned by this program
        jc      fail
        mov     es,ax
        pop     ds
        mov     cx,bx
        shl     cx,1
        shl     cx,1
        shl     cx,1                    ; words
        xor     si,si
        xor     di,di
        rep movsw
        push    cs
        pop     ds
        mov     ax,es
.block: mov     [block],ax
        test    ax,ax
        jz      .load
        ; What the block holds before the start.
        push    ax
        dec     ax
        mov     es,ax
        mov     cx,[es:3]
        cmp     cx,SNAPSHOT_BYTES / 16
        jbe     .sized
        mov     cx,SNAPSHOT_BYTES / 16
.sized: shl     cx,1
        shl     cx,1
        shl     cx,1
        mov     [snapshot_words],cx
        pop     ds
        push    cs
        pop     es
        xor     si,si
        mov     di,snapshot
        rep movsw
        push    cs
        pop     ds

.load:  mov     [load_block+4],cs
        mov     [load_block+8],cs
        mov     [load_block+12],cs
        mov     dx,run_program
        mov     bx,load_block
        mov     [saved_sp],sp           ; DOS 2 and 3 lose SS:SP across exec
        mov     ax,4B01h
        int     21h
        mov     bx,cs
        cli
        mov     ss,bx
        mov     sp,[cs:saved_sp]
        sti
        mov     ds,bx
        mov     es,bx
        cld
        jc      fail
        ; The child's PSP: the current one, where DOS made it so, else the
        ; CS of a .COM.
        mov     ah,62h
        int     21h
        mov     ax,cs
        cmp     bx,ax
        jne     .child
        mov     bx,[load_block+14h]
.child: mov     [child],bx
        mov     es,bx
        mov     ax,[block]
        mov     [es:2Ch],ax
        mov     word [es:0Ah],child_ended
        mov     [es:0Ch],cs
        mov     ah,50h
        int     21h
        push    ds
        mov     ds,bx
        mov     dx,80h
        mov     ah,1Ah
        int     21h
        pop     ds
        mov     [saved_sp],sp
        cli
        mov     ss,[load_block+10h]
        mov     sp,[cs:load_block+0Eh]
        sti
        pop     ax                      ; the AX that DOS left for the child
        push    word [cs:load_block+14h]
        push    word [cs:load_block+12h]
        mov     ds,bx
        mov     es,bx
        retf

; The child's end: only CS can be trusted here.
child_ended:
        mov     ax,cs
        cli
        mov     ss,ax
        mov     sp,[cs:saved_sp]
        sti
        mov     ds,ax
        mov     es,ax
        cld
        mov     ah,4Dh
        int     21h
        mov     [code],al

        mov     di,code_digits
        call    hex_byte
        mov     ax,cs
        mov     di,loader_digits
        call    hex_word
        mov     ax,[child]
        mov     di,child_digits
        call    hex_word
        mov     es,[child]              ; hex_word leaves AL changed
        mov     ax,[es:2Ch]
        mov     di,env_digits
        call    hex_word
        mov     ax,[block]
        mov     di,block_digits
        call    hex_word
        xor     dx,dx                   ; type and owner, 0 without a block
        xor     bx,bx
        mov     ax,[block]
        test    ax,ax
        jz      .show
        dec     ax
        mov     es,ax
        mov     dl,[es:0]
        mov     bx,[es:1]
        inc     ax
        mov     es,ax
        xor     di,di
        mov     si,snapshot
        mov     cx,[snapshot_words]
        cmp     cx,cx                   ; equal when there is nothing to compare
        repe cmpsw
        je      .show
        mov     byte [same_letter],'N'
.show:  push    cs
        pop     es
        mov     al,dl
        mov     di,type_digits
        call    hex_byte
        mov     ax,bx
        mov     di,owner_digits
        call    hex_word

        mov     si,out_name             ; LOADER.TXT beside this program
        mov     cx,11
        mov     di,out_path
        call    beside_self
        call    create
        mov     dx,text
        mov     cx,text_end - text
        call    write
        call    close
        mov     al,[code]
        jmp     exit_with

SNAPSHOT_BYTES  equ     4096

mode:   db      0
code:   db      0
block:  dw      0
child:  dw      0
saved_sp:
        dw      0
snapshot_words:
        dw      0
; Environment 0: the child gets a copy of this program's, which the mode
; then replaces.  4B01h fills in SS:SP (0Eh) and CS:IP (12h).
load_block:
        dw      0, run_tail, 0, 5Ch, 0, 6Ch, 0
        dw      0, 0, 0, 0
out_name:
        db      'LOADER.TXT',0
text:   db      'CODE '
code_digits:
        db      '00',13,10,'LOADER '
loader_digits:
        db      '0000',13,10,'CHILD '
child_digits:
        db      '0000',13,10,'ENV '
env_digits:
        db      '0000',13,10,'BLOCK '
block_digits:
        db      '0000',13,10,'TYPE '
type_digits:
        db      '00',13,10,'OWNER '
owner_digits:
        db      '0000',13,10,'SAME '
same_letter:
        db      'Y',13,10
text_end:

        DOS_ROUTINES
        PARSE_REST

run_tail:
        times   128 db 0
out_path:
        times   80 db 0
run_program:
        times   80 db 0
snapshot:
        times   SNAPSHOT_BYTES db 0
        align   2
        times   256 db 0
stack_top:
