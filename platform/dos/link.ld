/* ARENA.COM: a flat image loaded at offset 100h of its PSP's segment,
   linked as ELF and copied out by objcopy (.bss takes no file space). */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

StackSize = 8096;

SECTIONS
{
    . = 0x100;
    /* The jump at 100h, then the part that stays in memory while a child
       runs with the rest saved away (resident.S): its code and data, its
       failure texts and its stack, last.  A resident program that takes
       more of the stack than it may overruns the texts before the data
       that the way back needs. */
    .resident : {
        KEEP(*(.text.start))
        KEEP(*(.resident.text))
        KEEP(*(.resident.data .resident.data.*))
        KEEP(*(.resident.texts))
        . = ALIGN(16);
        KEEP(*(.resident.stack))
        . = ALIGN(16);
        __resident_end = .;
    }
    __resident_paragraphs = __resident_end / 16;
    .text : {
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    /* Nothing runs constructors in a flat binary. */
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    ASSERT(SIZEOF(.init_array) == 0, "dynamic initialisation is not supported")
    .bss (NOLOAD) : ALIGN(2) {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        . = ALIGN(2);
        __bss_end = .;
    }
    __stack_top = __bss_end + StackSize;
    __program_paragraphs = (__stack_top + 15) / 16;
    ASSERT(__stack_top <= 0xFFF0, "image and stack do not fit in 64 KiB")
    /* What leaves memory while a child runs: the block above the resident
       part, in bytes and in words. */
    __swap_bytes = __program_paragraphs * 16 - __resident_end;
    __swap_words = __swap_bytes / 2;

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}
