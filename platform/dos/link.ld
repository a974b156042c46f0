/* ARENA.COM: a flat image loaded at offset 100h of its PSP's segment,
   linked as ELF and copied out by objcopy (.bss takes no file space). */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

StackSize = 8096;

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.text.start))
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

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}
