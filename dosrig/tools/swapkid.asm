; SWAPKID.COM: a stand-in command interpreter for ARENA's swapped-out runs.
; It writes KID.TXT beside itself (in the directory of the path in its
; environment's trailer), six lines:
;
;   FREE hhhh    the largest free block in paragraphs, its own block shrunk
;   STACK hhhh   bytes of its parent's resident stack in use: counted down
;                from the end of the parent's block (or from its environment
;                when that lies inside it) to the first run of 8 fill bytes
;                (A5h) left by the parent
;   ENV hhhh     its parent's environment word (PSP 2Ch) while it runs
;   XMS hhhh     the free XMS memory in KB (XMS function 08h), or NONE
;                without an XMS driver
;   FCB hh...    the 12 bytes of its first FCB (PSP 5Ch) in hex
;   FILE name    the first file in the directory that TEMP names, or "-"
;
; The variable KID chooses what else it does: CORRUPT flips the byte at
; offset 800h of that file; LAST flips its last byte; SWAP exchanges the
; first two unequal words from offset 800h on, so that every byte stays
; but two move; TRUNC cuts the file to its first 800h bytes; RDONLY makes
; the file read-only (INT 21h AX=4301h); RDBAD flips the byte at 800h and
; makes the file read-only; DELETE deletes it;
; WAIT writes "KID WAITS" and CR LF
; to standard output and waits for a key (INT 16h); TSR sets the cursor
; shape to 0D0Eh and stays resident (INT 21h AH=31h) with its PSP and
; code.  Exit code 0; 1 when something fails.
%include "dos.inc"
        org     100h
        SHRINK_TO_STACK
        call    largest_free
        mov     ax,bx
        mov     di,free_digits
        call    hex_word
        push    es
        call    parent_stack
        pop     es
        mov     di,stack_digits
        call    hex_word
        push    es
        mov     es,[16h]
        mov     ax,[es:2Ch]
        pop     es
        mov     di,env_digits
        call    hex_word
        call    xms_free
        mov     si,5Ch                  ; the first FCB
        mov     di,fcb_digits
        mov     cx,12
.fcb:   lodsb
        call    hex_byte
        loop    .fcb
        call    temp_file
        call    write_report
        mov     si,kid_name
        call    find_var
        jc      done
        cmp     dword [es:di],'TSR'
        je      stay
        cmp     dword [es:di],'CORR'
        je      .corrupt
        cmp     dword [es:di],'SWAP'
        je      .swap
        cmp     dword [es:di],'TRUN'
        je      .truncate
        cmp     dword [es:di],'RDON'
        je      .read_only
        cmp     dword [es:di],'RDBA'
        je      .damaged_read_only
        cmp     dword [es:di],'LAST'
        je      .last
        cmp     dword [es:di],'DELE'
        je      .delete
        cmp     dword [es:di],'WAIT'
        jne     done
        push    cs
        pop     es
        mov     dx,waits_text
        mov     cx,waits_end - waits_text
        mov     bx,1
        call    write
        xor     ah,ah
        int     16h
        jmp     done
.corrupt:
        call    corrupt
        jmp     done
.swap:  call    swap_words
        jmp     done
.truncate:
        call    truncate
        jmp     done
.last:  call    corrupt_last
        jmp     done
.delete:
        push    cs
        pop     es
        mov     dx,path
        mov     ah,41h
        int     21h
        jc      fail
        jmp     done
.damaged_read_only:
        call    corrupt
.read_only:
        push    cs
        pop     es
        mov     dx,path
        mov     cx,1
        mov     ax,4301h
        int     21h
        jc      fail
        jmp     done
stay:   mov     cx,0D0Eh
        mov     ah,01h
        int     10h
        STAY_RESIDENT stack_top

; The free XMS memory at xms_digits, when there is an XMS driver.
xms_free:
        mov     ax,4300h
        int     2Fh
        cmp     al,80h
        jne     .none
        mov     ax,4310h
        int     2Fh
        mov     [xms_entry],bx
        mov     [xms_entry+2],es
        push    cs
        pop     es
        mov     ah,08h
        xor     bl,bl
        call    far [xms_entry]
        mov     ax,dx
        mov     di,xms_digits
        call    hex_word
.none:  ret

; The first file in TEMP's directory: its full name at path, its name
; after "FILE " in the report.
temp_file:
        mov     si,temp_name
        call    find_var
        jc      .none
        mov     si,path
.copy:  mov     al,[es:di]
        inc     di
        test    al,al
        jz      .end
        mov     [si],al
        inc     si
        jmp     .copy
.end:   cmp     byte [si-1],'\'
        je      .slash
        mov     byte [si],'\'
        inc     si
.slash: mov     [name_at],si
        mov     dword [si],'*.*'
        push    cs
        pop     es
        mov     ah,4Eh
        xor     cx,cx
        mov     dx,path
        int     21h
        jc      .none
        mov     si,80h+1Eh              ; the name in the DTA
        mov     di,[name_at]
        mov     bx,file_text
.name:  lodsb
        mov     [di],al
        inc     di
        test    al,al
        jz      .done
        mov     [bx],al
        inc     bx
        jmp     .name
.done:  mov     word [bx],0A0Dh
        add     bx,2
        mov     [report_end],bx
.none:  push    cs
        pop     es
        ret

; KID.TXT beside this program.
write_report:
        mov     si,out_name
        mov     cx,8
        mov     di,out_path
        call    beside_self
        call    create
        mov     dx,report
        mov     cx,[report_end]
        sub     cx,dx
        call    write
        jmp     close

; Flips the byte at 800h of the file at path.
corrupt:
        mov     si,seek
        jmp     flip_byte

; Flips the last byte of the file at path.
corrupt_last:
        mov     si,seek_last
        ; falls through

; Flips the byte of the file at path that the routine at SI seeks to.
flip_byte:
        call    open_path
        call    si
        mov     dx,byte_buffer
        mov     cx,1
        mov     ah,3Fh
        int     21h
        jc      fail
        not     byte [byte_buffer]
        call    si
        mov     dx,byte_buffer
        mov     cx,1
        call    write
        jmp     close
seek:   mov     dx,800h
seek_dx:
        mov     ax,4200h
        xor     cx,cx
        int     21h
        jc      fail
        ret
seek_last:
        mov     ax,4202h                ; one byte before the end
        mov     cx,0FFFFh
        mov     dx,cx
        int     21h
        jc      fail
        ret

; Opens the file at path for reading and writing: BX its handle, ES = CS.
open_path:
        push    cs
        pop     es
        mov     dx,path
        mov     ax,3D02h
        int     21h
        jc      fail
        mov     bx,ax
        ret

; Cuts the file at path to its first 800h bytes: a write of no bytes
; there ends it.
truncate:
        call    open_path
        call    seek
        xor     cx,cx
        call    write
        jmp     close

; Exchanges the first two unequal words of the file at path, looking from
; offset 800h on in steps of a word.
swap_words:
        call    open_path
        mov     word [swap_at],800h
.look:  mov     dx,[swap_at]
        call    seek_dx
        mov     dx,word_pair
        mov     cx,4
        mov     ah,3Fh
        int     21h
        jc      fail
        cmp     ax,cx
        jne     fail
        mov     ax,[word_pair]
        cmp     ax,[word_pair+2]
        jne     .found
        add     word [swap_at],2
        jmp     .look
.found: xchg    ax,[word_pair+2]
        mov     [word_pair],ax
        mov     dx,[swap_at]
        call    seek_dx
        mov     dx,word_pair
        mov     cx,4
        call    write
        jmp     close

xms_entry:      dd      0
kid_name:       db      'KID=',0
temp_name:      db      'TEMP=',0
out_name:       db      'KID.TXT',0
report:         db      'FREE '
free_digits:    db      '0000',13,10,'STACK '
stack_digits:   db      '0000',13,10,'ENV '
env_digits:     db      '0000',13,10,'XMS '
xms_digits:     db      'NONE',13,10,'FCB '
fcb_digits:     times   24 db '0'
                db      13,10,'FILE '
file_text:      db      '-',13,10
                times   12 db 0
report_end:     dw      file_text + 3
name_at:        dw      0
byte_buffer:    db      0
swap_at:        dw      0
word_pair:      dw      0, 0
waits_text:     db      'KID WAITS',13,10
waits_end:

        DOS_ROUTINES

path:           times   80 db 0
out_path:       times   80 db 0
        align   2
        times   128 db 0
stack_top:
