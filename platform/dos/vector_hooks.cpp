#include "platform/dos/int_call.h"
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
    Registers old;
    old.ax = static_cast<uint16_t>(0x3500 | number);
    IntCall<0x21, UsesBx | UsesEs>(old);
    v.offset = old.bx;
    v.segment = old.es;
    Registers r;
    r.ax = static_cast<uint16_t>(0x2500 | number);
    r.dx = Near(handler);
    IntCall<0x21, UsesDx>(r);
}

void HookRuntimeVectors() {
    HookVector(0x23, BreakHandler);
    HookVector(0x24, CriticalErrorHandler);
}

void RestoreHookedVectors() {
    while (SavedVectorCount > 0) {
        const SavedVector& v = SavedVectors[--SavedVectorCount];
        Registers r;
        r.ax = static_cast<uint16_t>(0x2500 | v.number);
        r.dx = v.offset;
        r.ds = v.segment;
        IntCall<0x21, UsesDx | UsesDs>(r);
    }
}
