/*
 * Points DOS interrupt vectors at the program's handlers and later puts the old ones back. Each
 * hook pushes the old vector on a small table and the restore pops them all, so at most three
 * hooks may be outstanding at once.
 */
#include "platform/dos/vectors.h"
#include "platform/vectors.h"

volatile uint8_t BreakFlag = 0;

namespace {

struct SavedVector {
    uint8_t number;
    uint16_t offset;
    uint16_t segment;
};

SavedVector saved[3];  // INT 1Bh, 23h and 24h: one hook each
uint8_t savedCount = 0;

}  // namespace

void HookVector(uint8_t number, const char* handler) {
    SavedVector& v = saved[savedCount++];
    v.number = number;
    asm volatile("pushw %%es\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %%ax\n\t"
                 "popw %%es"
                 : "=a"(v.segment), "=b"(v.offset)
                 : "a"(static_cast<uint16_t>(0x3500 | number))
                 : "memory");
    uint16_t ax = static_cast<uint16_t>(0x2500 | number);
    asm volatile("int $0x21"
                 : "+a"(ax)
                 : "d"(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handler)))
                 : "memory");
}

void HookRuntimeVectors() {
    HookVector(0x23, BreakHandler);
    HookVector(0x24, CriticalErrorHandler);
}

void RestoreHookedVectors() {
    // Last hooked, first restored: a vector hooked twice ends with its oldest handler.
    while (savedCount > 0) {
        const SavedVector& v = saved[--savedCount];
        uint16_t ax = static_cast<uint16_t>(0x2500 | v.number);
        // DOS takes the handler in DS:DX, so DS is borrowed for the call and popped before the
        // compiler's code needs it again.
        asm volatile("pushw %%ds\n\t"
                     "movw %w2, %%ds\n\t"
                     "int $0x21\n\t"
                     "popw %%ds"
                     : "+a"(ax)
                     : "d"(v.offset), "r"(v.segment)
                     : "memory");
    }
}
