// libFuzzer entry: one input lays out the simulated machine (fuzz_input.h)
// and drives four runs on it: the chain report, ARENA /C, direct
// environment edits, and the environment demonstration with a test
// interpreter.
#include <cstddef>
#include <cstdint>

#include "fuzz/phases.h"
#include "platform/sim/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Plan plan = ParsePlan(data, size);
    static StartState start;
    BuildStart(plan, start);
    RunChainPhase(plan, start);
    RunProgramsPhase(plan, start);
    RunEditPhase(plan, start);
    RunDemoPhase(plan, start);
    // What the input's machine allocated is given back within the input,
    // so libFuzzer sees no growth to rerun as a leak; the memory is zeroed
    // by the next input's start.
    sim::Reset(sim::M().memory.data());
    return 0;
}
