#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "front/front.h"
#include "fuzz/phases.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"
#include "runtime/runtime.h"
#include "tests/host/support.h"

void BuildStart(const Plan& plan, StartState& start) {
    sim::Reset();
    PrefixSeg = 0;
    if (plan.flags & FlagLayout) sim::BuildDos();
    sim::Machine& m = sim::M();
    for (const Patch& patch : plan.patches) {
        uint32_t base = sim::Linear(patch.segment, 0);
        for (uint32_t i = 0; i < patch.count; ++i) {
            uint8_t b = patch.bytes[i % patch.bytes.size()];
            if (patch.fill)
                m.memory[(base + i) & (sim::MemorySize - 1)] = b;
            else
                m.memory[sim::Linear(patch.segment, static_cast<uint16_t>(patch.offset + i))] = b;
        }
    }
    if (plan.firstMcb) sim::SetFirstMcb(plan.firstMcb);
    if (plan.psp) PrefixSeg = plan.psp;
    start.memory = m.memory;
    start.psp = PrefixSeg;
}

void LoadStart(const Plan& plan, const StartState& start) {
    sim::Reset();
    sim::Machine& m = sim::M();
    m.memory = start.memory;
    PrefixSeg = start.psp;
    sim::InitBiosKeyboard();
    m.standardOutputIsDevice = plan.flags & FlagDevice;
    m.failFree = plan.flags & FlagFailFree;
    if (plan.flags & FlagWriteFault) {
        m.writeFaultAfter = plan.faultAfter;
        m.writeFaultIsShort = plan.flags & FlagShortWrite;
    }
}

uint8_t RunWholeProgram() {
    try {
        return static_cast<uint8_t>(RunProgram());
    } catch (const sim::HangDetected&) {
        Fail("hang: the program waits for a key that never comes");
    }
}

void SeeAsTheProgram(ProgramView& view) {
    sim::Machine& m = sim::M();
    const std::vector<uint8_t> vectors = VectorTable();
    const uint32_t writes = m.hookedVectorWrites;
    RuntimeStart();
    view.runtimeHooked = VectorTable();
    ConsoleStart();
    view.hooked = VectorTable();
    EnvString parsedName;
    EnvString parsedValue;
    ParseArguments(parsedName, parsedValue);
    std::copy(vectors.begin(), vectors.end(), m.memory.begin());
    m.hookedVectorWrites = writes;
    view.name.assign(parsedName.text, parsedName.length);
    view.value.assign(parsedValue.text, parsedValue.length);
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "arena_fuzz: %s\n", what.c_str());
    std::abort();
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

std::string Escape(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return out;
}

std::vector<uint8_t> VectorTable() {
    const std::vector<uint8_t>& memory = sim::M().memory;
    return std::vector<uint8_t>(memory.begin(), memory.begin() + 0x400);
}
