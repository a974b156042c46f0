#include "platform/sim/machine.h"
#include "platform/sim/console.h"

namespace sim {

namespace {
Machine* machine = nullptr;
}

Machine& M() {
    if (!machine) machine = new Machine();
    return *machine;
}

void Reset() {
    delete machine;
    machine = new Machine();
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
