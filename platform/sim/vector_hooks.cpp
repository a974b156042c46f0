// The runtime's and the console's interrupt hooks on the simulated machine:
// each hook writes a handler address into the vector table at 0000:0000 and
// keeps the old vector, so tests can see that every way out restores it.
#include "platform/memory.h"
#include "platform/vector_hooks.h"
#include "platform/sim/machine.h"
#include "platform/sim/hook_vector.h"
#include "platform/check.h"

namespace {

SavedVector Saved[MaxHookedVectors];
int SavedCount = 0;

}  // namespace

namespace sim {

void HookVector(uint8_t number) {
    ARENA_CHECK(SavedCount < MaxHookedVectors);
    if (SavedCount == MaxHookedVectors) return;
    uint16_t at = static_cast<uint16_t>(number * 4);
    Saved[SavedCount++] = {number, PeekWord(0, at), PeekWord(0, static_cast<uint16_t>(at + 2))};
    PokeWord(0, at, static_cast<uint16_t>(0x1000 + number));
    PokeWord(0, static_cast<uint16_t>(at + 2), 0xF00D);
    ++M().hookedVectorWrites;
}

}  // namespace sim

void HookRuntimeVectors() {
    SavedCount = 0;
    sim::HookVector(0x23);
    sim::HookVector(0x24);
}

void RestoreHookedVectors() {
    while (SavedCount > 0) {
        const SavedVector& v = Saved[--SavedCount];
        uint16_t at = static_cast<uint16_t>(v.number * 4);
        PokeWord(0, at, v.offset);
        PokeWord(0, static_cast<uint16_t>(at + 2), v.segment);
    }
}
