#include "platform/sim/machine.h"
#include "platform/sim/console.h"

#include <cstring>

namespace sim {

namespace {
Machine* TheMachine = nullptr;
}

Machine& M() {
    if (!TheMachine) TheMachine = new Machine();
    return *TheMachine;
}

// In place: the 1 MiB of memory and the other buffers are kept and
// overwritten, not allocated anew, so a run of many machines stays cheap.
void Reset() { Reset(nullptr); }

void Reset(const uint8_t* from) {
    static const Machine blank = [] {
        Machine empty;
        std::vector<uint8_t>().swap(empty.memory);
        return empty;
    }();
    const bool keep = TheMachine && from == TheMachine->memory.data();
    if (!TheMachine) {
        TheMachine = new Machine();
    } else {
        std::vector<uint8_t> memory;
        memory.swap(TheMachine->memory);
        *TheMachine = blank;
        if (!from) std::memset(memory.data(), 0, memory.size());
        TheMachine->memory.swap(memory);
    }
    if (from && !keep) std::memcpy(TheMachine->memory.data(), from, MemorySize);
    InitBiosKeyboard();
}

DosAtWork::DosAtWork() { ++M().dosAtWork; }
DosAtWork::~DosAtWork() { --M().dosAtWork; }

bool InWindow(const Window& window, uint32_t linear) {
    return ((linear - window.start) & (MemorySize - 1)) < window.length;
}

uint32_t Linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & (MemorySize - 1);
}

}  // namespace sim
