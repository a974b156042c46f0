#include "platform/dos/resident.h"
#include "platform/vector_hooks.h"
#include "platform/swap_layout.h"

// The handlers, their flag and the old vectors are in the resident part,
// which stays in memory while a child runs with the rest swapped out; its
// way out when the rest cannot come back restores the vectors from here.
static_assert(sizeof(SavedVector) == ARENA_SAVED_VECTOR_BYTES &&
                  __builtin_offsetof(SavedVector, number) == ARENA_SAVED_VECTOR_NUMBER &&
                  __builtin_offsetof(SavedVector, offset) == ARENA_SAVED_VECTOR_OFFSET &&
                  __builtin_offsetof(SavedVector, segment) == ARENA_SAVED_VECTOR_SEGMENT,
              "resident.S reads the saved vectors with this layout");

extern "C" {
RESIDENT volatile uint8_t BreakFlag = 0;
RESIDENT SavedVector SavedVectors[MaxHookedVectors];
RESIDENT uint8_t SavedVectorCount = 0;
}

void HookVector(uint8_t number, const char* handler) {
    // A fourth hook would write over the resident data behind the table.
    if (SavedVectorCount == MaxHookedVectors) return;
    SavedVector& v = SavedVectors[SavedVectorCount++];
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
    while (SavedVectorCount > 0) {
        const SavedVector& v = SavedVectors[--SavedVectorCount];
        uint16_t ax = static_cast<uint16_t>(0x2500 | v.number);
        asm volatile("pushw %%ds\n\t"
                     "movw %w2, %%ds\n\t"
                     "int $0x21\n\t"
                     "popw %%ds"
                     : "+a"(ax)
                     : "d"(v.offset), "r"(v.segment)
                     : "memory");
    }
}
