// Far memory through FS, which the compiler never uses.  The offset goes in
// BX and the access uses 16-bit addressing, so a word at offset FFFFh wraps
// to offset 0000h as the 16-bit offset does.
#include "platform/memory.h"

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\t"
                 "movb %%fs:(%%bx), %0"
                 : "=q"(value)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return value;
}

// Reads the low byte, then the high one at the next offset, which INCW wraps from FFFFh to 0:
// bytes 34h, 12h give 1234h. An interrupt can change the word between the two reads; BiosTicks
// uses a single load for that reason.
uint16_t PeekWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w2, %%fs\n\t"
                 "movb %%fs:(%%bx), %%al\n\t"
                 "incw %%bx\n\t"
                 "movb %%fs:(%%bx), %%ah"
                 : "=a"(value), "+b"(offset)
                 : "r"(segment)
                 : "memory");
    return value;
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\t"
                 "movb %2, %%fs:(%%bx)"
                 :
                 : "r"(segment), "b"(offset), "q"(value)
                 : "memory");
}

// Two separate byte writes, low byte first, so a word shared with an interrupt handler needs
// interrupts off around the call, as in FlushKeyboard.
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %w1, %%fs\n\t"
                 "movb %%al, %%fs:(%%bx)\n\t"
                 "incw %%bx\n\t"
                 "movb %%ah, %%fs:(%%bx)"
                 : "+b"(offset)
                 : "r"(segment), "a"(value)
                 : "memory");
}

void MoveBytes(uint16_t fromSegment, uint16_t fromOffset, uint16_t toSegment, uint16_t toOffset,
               uint16_t count) {
    // A zero count must leave here, as `count - 1u` below would wrap.
    if (count == 0) return;
    uint32_t from = fromOffset, to = toOffset, n = count;
    // Linear addresses are compared because different pairs can name one byte: 1000h:0010h and
    // 1001h:0000h are both 10010h. A target above the source is copied from the end, so that an
    // overlap is read before it is overwritten.
    bool backward = LinearAddress(toSegment, toOffset) > LinearAddress(fromSegment, fromOffset);
    if (backward) {
        // Both offsets move to the last byte: offset 100h with count 4 starts at 103h.
        from += count - 1u;
        to += count - 1u;
    }
    // DS:SI to ES:DI; the compiler needs DS and ES back as they were.
    asm volatile("pushw %%ds\n\t"
                 "pushw %%es\n\t"
                 "movw %w3, %%ds\n\t"
                 "movw %w4, %%es\n\t"
                 "testb %b5, %b5\n\t"
                 "jz 1f\n\t"
                 "std\n"
                 "1:\n\t"
                 "rep movsb\n\t"
                 "cld\n\t"
                 "popw %%es\n\t"
                 "popw %%ds"
                 : "+S"(from), "+D"(to), "+c"(n)
                 : "r"(fromSegment), "r"(toSegment), "q"(static_cast<uint8_t>(backward))
                 : "memory", "cc");
}

void FillBytes(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value) {
    uint32_t to = offset, n = count;
    // STOSB writes through ES, which is borrowed for the fill and restored; a zero count writes
    // nothing.
    asm volatile("pushw %%es\n\t"
                 "movw %w2, %%es\n\t"
                 "rep stosb\n\t"
                 "popw %%es"
                 : "+D"(to), "+c"(n)
                 : "r"(segment), "a"(value)
                 : "memory");
}
