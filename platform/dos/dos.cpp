// INT 21h services of the DOS target.
#include "platform/dos.h"

uint16_t PrefixSeg;  // set by the start-up code

namespace {

// Carry flag after a DOS call, as 0 or FFFFh.
inline uint16_t Int21(uint16_t& ax, uint16_t& bx, uint16_t cx, uint16_t dx) {
    uint16_t carry;
    // SBB of a register with itself leaves minus the carry, so the flag becomes a value before
    // later code can change it.
    asm volatile("int $0x21\n\t"
                 "sbbw %0, %0"
                 : "=r"(carry), "+a"(ax), "+b"(bx)
                 : "c"(cx), "d"(dx)
                 : "memory", "cc");
    return carry;
}

// Keeps the low 16 bits, which address the object only through a segment register that holds the
// program's segment.
inline uint16_t Near(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

// DOS fixes this order, each offset before its segment; with 16-bit fields alone there is no
// padding.
struct ExecParameterBlock {
    uint16_t environment;  // 0: a copy of the caller's (PSP word 2Ch)
    uint16_t tailOffset, tailSegment;
    uint16_t fcb1Offset, fcb1Segment;
    uint16_t fcb2Offset, fcb2Segment;
};

ExecParameterBlock execBlock;

}  // namespace

// SP across exec, reached through CS: DOS 2 and 3 return from 4B00h with
// SS:SP and the segment registers lost.
extern "C" {
// Only the assembly in DosExecRaw names this word: `used` keeps the compiler from dropping it, and
// C linkage keeps the name unmangled.
__attribute__((used)) uint16_t ExecSavedSp;
}

// The answer comes back in ES:BX; ES is copied to AX before the pop gives the compiler its own ES
// back.
FarPointer DosListOfLists() {
    uint16_t segment, offset;
    asm volatile("pushw %%es\n\t"
                 "movb $0x52, %%ah\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %%ax\n\t"
                 "popw %%es"
                 : "=a"(segment), "=b"(offset)
                 :
                 : "memory");
    return FarPointer{segment, offset};
}

// Only one output is written: `segment` on success, `largest` on failure, where DOS leaves the
// size of the largest free block in BX. A request for FFFFh paragraphs, nearly 1 MB, thus serves
// to ask for that size.
bool DosAllocateParas(uint16_t paragraphs, uint16_t& segment, uint16_t& largest) {
    uint16_t ax = 0x4800, bx = paragraphs;
    if (Int21(ax, bx, 0, 0)) {
        largest = bx;
        return false;
    }
    segment = ax;
    return true;
}

bool DosFree(uint16_t segment) {
    uint16_t ax = 0x4900, carry;
    // POP leaves the flags alone, so the carry of the DOS call is still there for the SBB after ES
    // is restored.
    asm volatile("pushw %%es\n\t"
                 "movw %w2, %%es\n\t"
                 "int $0x21\n\t"
                 "popw %%es\n\t"
                 "sbbw %0, %0"
                 : "=r"(carry), "+a"(ax)
                 : "r"(segment)
                 : "memory", "cc");
    return carry == 0;
}

// The wider result keeps a count such as 40000 positive and apart from -1. A count below the one
// asked for, as on a full disk, is not reported as a failure.
int32_t DosWrite(uint16_t handle, const char* data, uint16_t count) {
    uint16_t ax = 0x4000, bx = handle;
    if (Int21(ax, bx, count, Near(data))) return -1;
    return ax;
}

bool DosIsCharDevice(uint16_t handle) {
    uint16_t ax = 0x4400, bx = handle, dx, carry;
    asm volatile("int $0x21\n\t"
                 "sbbw %0, %0"
                 : "=r"(carry), "+a"(ax), "=d"(dx)
                 : "b"(bx)
                 : "memory", "cc");
    // Bit 7 of the device word marks a character device; after a failed call DX is not looked at
    // and the answer is false.
    return carry == 0 && (dx & 0x80) != 0;
}

// Gives 0 or the DOS error code. The path ends in a zero byte; `tail` starts with its length byte,
// and both must lie in the program's segment.
int16_t DosExecRaw(const char* asciizPath, const uint8_t* tail) {
    execBlock.environment = 0;
    execBlock.tailOffset = Near(tail);
    execBlock.fcb1Offset = 0x5C;
    execBlock.fcb2Offset = 0x6C;
    execBlock.tailSegment = execBlock.fcb1Segment = execBlock.fcb2Segment = PrefixSeg;
    uint16_t ax, carry;
    // The child may change any register, upper halves included.
    asm volatile("pushl %%ebp\n\t"
                 "pushw %%ds\n\t"
                 "pushw %%es\n\t"
                 "movw %%sp, %%cs:ExecSavedSp\n\t"
                 "movw $0x4B00, %%ax\n\t"
                 "int $0x21\n\t"
                 "movw %%cs, %%bx\n\t"
                 "movw %%bx, %%ss\n\t"  // interrupts stay off until SP is set
                 "movw %%cs:ExecSavedSp, %%sp\n\t"
                 "movzwl %%sp, %%esp\n\t"
                 "popw %%es\n\t"
                 "popw %%ds\n\t"
                 "popl %%ebp\n\t"
                 "sbbw %%bx, %%bx"
                 : "=a"(ax), "=b"(carry)
                 : "d"(Near(asciizPath)), "b"(Near(&execBlock))
                 : "ecx", "esi", "edi", "memory", "cc");
    // The carry of the exec call lasts until the SBB, since the moves and pops that restore the
    // stack and segments change no flags.
    return carry ? static_cast<int16_t>(ax) : 0;
}

void DosTerminate(uint8_t exitCode) {
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | exitCode)) : "memory");
    __builtin_unreachable();
}
