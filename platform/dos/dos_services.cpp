// INT 21h services of the DOS target.
#include "platform/dos_services.h"

uint16_t PrefixSeg;  // set by the start-up code

namespace {

// Carry flag after a DOS call, as 0 or FFFFh.
inline uint16_t Int21(uint16_t& ax, uint16_t& bx, uint16_t cx, uint16_t dx) {
    uint16_t carry;
    asm volatile("int $0x21\n\t"
                 "sbbw %0, %0"
                 : "=r"(carry), "+a"(ax), "+b"(bx)
                 : "c"(cx), "d"(dx)
                 : "memory", "cc");
    return carry;
}

inline uint16_t Near(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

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
    return carry == 0 && (dx & 0x80) != 0;
}

uint8_t DosCurrentDrive() {
    uint16_t ax = 0x1900;
    asm volatile("int $0x21" : "+a"(ax) : : "memory", "cc");
    return static_cast<uint8_t>(ax);
}

bool DosCurrentDirectory(uint8_t drive, char* directory) {
    uint16_t ax = 0x4700, carry;
    asm volatile("int $0x21\n\t"
                 "sbbw %0, %0"
                 : "=r"(carry), "+a"(ax)
                 : "d"(drive), "S"(Near(directory))
                 : "memory", "cc");
    return carry == 0;
}

uint16_t DosAllocationStrategy() {
    uint16_t ax = 0x5800, carry;
    asm volatile("int $0x21\n\t"
                 "sbbw %0, %0"
                 : "=r"(carry), "+a"(ax)
                 :
                 : "memory", "cc");
    return carry ? 0 : ax;  // first fit where DOS knows no strategies
}

void DosSetAllocationStrategy(uint16_t strategy) {
    uint16_t ax = 0x5801;
    asm volatile("int $0x21" : "+a"(ax) : "b"(strategy) : "memory", "cc");
}

void DosTerminate(uint8_t exitCode) {
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | exitCode)) : "memory");
    __builtin_unreachable();
}
