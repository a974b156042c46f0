// The chain report on hostile memory.  The report is worked out here from
// the start memory by the DOS rules (a header follows 16 * (size + 1)
// bytes above the one before; anything but 'M' ends the chain; the walk
// ends before a header that would lie at or above 1 MiB) and must be what
// the program printed, byte for byte.  The report writes no memory.
#include <algorithm>

#include "environment/path_parts.h"
#include "environment/process_context.h"
#include "front/front.h"
#include "fuzz/phases.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "runtime/runtime.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"

namespace {

const std::vector<uint8_t>* memory;

uint8_t Byte(uint32_t linear) { return (*memory)[linear & (sim::MemorySize - 1)]; }
uint16_t Word(uint16_t segment, uint16_t offset) {
    return static_cast<uint16_t>(Byte(sim::Linear(segment, offset)) |
                                 Byte(sim::Linear(segment, static_cast<uint16_t>(offset + 1)))
                                     << 8);
}

// Hex digits and decimals by hand: snprintf would take most of the time
// of a long chain's expected report.
void AppendHex(std::string& out, uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += "0123456789ABCDEF"[(value >> shift) & 15];
}

std::string Hex4(uint16_t value) {
    std::string text;
    AppendHex(text, value, 4);
    return text;
}

std::string ExpectedReport(uint16_t psp, uint16_t environment) {
    std::string out = "\r\nWALK MEMORY CONTROL BLOCK CHAIN\r\n" + std::string(31, '=') + "\r\n";
    out += "Current PSP (PrefixSeg) is " + Hex4(psp) + "\r\n";
    out += "The parent PSP segment  is " + Hex4(Word(psp, PspParentOffset)) + "\r\n";
    out += "The environment segment is " + Hex4(environment) + "\r\n\r\n";

    const sim::Machine& m = sim::M();
    uint16_t segment = Word(m.listOfListsSegment, static_cast<uint16_t>(m.listOfListsOffset - 2));
    uint16_t offset = 0;
    for (uint32_t number = 1;; ++number) {
        uint32_t at = (static_cast<uint32_t>(segment) << 4) + offset;
        uint8_t type = Byte(at + McbTypeOffset);
        uint16_t owner =
            static_cast<uint16_t>(Byte(at + McbOwnerOffset) | Byte(at + McbOwnerOffset + 1) << 8);
        uint16_t size =
            static_cast<uint16_t>(Byte(at + McbSizeOffset) | Byte(at + McbSizeOffset + 1) << 8);
        const std::string count = std::to_string(static_cast<uint16_t>(number));
        out += "MCB Block #" + std::string(count.size() < 3 ? 3 - count.size() : 0, ' ') + count;
        out += ": Address ";
        AppendHex(out, segment, 4);
        out += ':';
        AppendHex(out, offset, 4);
        out += "   Absolute: ";
        AppendHex(out, at, 8);
        out += "\r\n   Block Type    : ";
        AppendHex(out, type, 2);
        out += "   (";
        out += type == McbTypeMore || type == McbTypeLast
                   ? std::string(1, static_cast<char>(type)) + ")"
                   : "ERROR)";
        out += "\r\n   PSP of Owner  : " + Hex4(owner);
        out += owner == McbOwnerFree ? " (free)" : owner == McbOwnerDos ? " (DOS) " : "       ";
        out += " Owner: ";
        for (uint32_t i = 0; i < McbNameLength; ++i)
            out += static_cast<char>(Byte(at + McbNameOffset + i));
        out += "\r\n   PSP PARENT_ID : " + Hex4(Word(owner, PspParentOffset));
        out += "\r\n   ENVSEG        : " + Hex4(Word(owner, PspEnvironmentOffset));
        out += "\r\n   Size of MCB   : ";
        AppendHex(out, size, 4);
        out +=
            " paragraphs (" + std::to_string(static_cast<uint32_t>(size) << 4) + " bytes).\r\n\r\n";
        uint32_t next = at + ((static_cast<uint32_t>(size) + 1) << 4);
        if (type != McbTypeMore || next >= 0x100000) break;
        uint32_t distance = (static_cast<uint32_t>(size) << 4) + offset + 16;
        offset = static_cast<uint16_t>(distance);
        segment = static_cast<uint16_t>(segment + ((distance >> 16) << 12));
    }
    out += "The last MCB in the chain is at " + Hex4(segment) + ":" + Hex4(offset) + ".\r\n";
    return out;
}

}  // namespace

void LoadWithoutArguments(const Plan& plan, const StartState& start) {
    LoadStart(plan, start);
    sim::Machine& m = sim::M();
    m.memory[sim::Linear(start.psp, PspCommandTailOffset)] = 0;
    m.memory[sim::Linear(start.psp, PspCommandTailOffset + 1)] = '\r';
}

void RunChainPhase(const Plan& plan, const StartState& start) {
    // The report reads memory while the runtime and the console have their
    // vectors hooked, and a chain may run through the vector table.
    LoadWithoutArguments(plan, start);
    sim::Machine& m = sim::M();
    const std::vector<uint8_t> vectors = VectorTable();
    const uint16_t shape = m.cursorShape;
    m.writeWatch.on = true;
    m.writeWatch.windows = {sim::Window{0, 0x400}};  // the runtime's and the console's hooks

    // A PSP over the vector table can find arguments the hooks wrote there.
    sim::ScheduleKey(1, '\r', 0x1C);
    static ProgramView view;
    SeeAsTheProgram(view);
    uint8_t code = RunWholeProgram();
    m.writeWatch.on = false;
    if (!view.name.empty()) return;
    // The watch sees every write of the program's outside the vector table;
    // the table is as it was, and DOS wrote nothing on the program's behalf:
    // memory is as it was.
    if (m.writeWatch.violations != 0)
        Fail("chain report wrote memory at " + Hex(m.writeWatch.addresses[0]));
    if (VectorTable() != vectors) Fail("chain report left the vectors changed");
    if (!m.dosWrites.empty()) Fail("chain report had DOS write memory at " + Hex(m.dosWrites[0]));

    // The process context is read before the console hooks its vector.
    // The machine is done with: its memory takes the hooked vectors in place.
    std::copy(view.runtimeHooked.begin(), view.runtimeHooked.end(), m.memory.begin());
    memory = &m.memory;
    const uint16_t environment = Word(start.psp, PspEnvironmentOffset);
    std::copy(view.hooked.begin(), view.hooked.end(), m.memory.begin());
    std::string expected = ExpectedReport(start.psp, environment);
    expected += std::string(PathParts(Context.ProgramPath, PathName).text,
                            PathParts(Context.ProgramPath, PathName).length);
    expected += " v1.00 Written Jan 17 1996\r\n";

    // Nothing but the vector table, the BIOS data and the PSP changed.
    start.machineNearlyStart = true;
    if (m.cursorShape != shape) Fail("chain report changed the cursor shape");
    const bool faulted = (plan.flags & FlagWriteFault) && expected.size() > plan.faultAfter;
    if (code != (faulted ? ExitWriteFailed : ExitDone))
        Fail("chain report ended with exit code " + std::to_string(code));
    if (faulted) {
        if (m.standardError != "Runtime error 101: disk write error\r\n")
            Fail("no runtime error report after a failed write: " + m.standardError);
        if (expected.compare(0, m.standardOutput.size(), m.standardOutput) != 0)
            Fail("chain report before the failed write differs from the chain in memory");
    } else if (m.standardOutput != expected) {
        size_t at = 0;
        while (at < expected.size() && at < m.standardOutput.size() &&
               expected[at] == m.standardOutput[at])
            ++at;
        Fail("chain report differs from the chain in memory at byte " + std::to_string(at) +
             ":\nexpected " + Escape(expected.substr(at > 80 ? at - 80 : 0, 160)) +
             "\n     got " + Escape(m.standardOutput.substr(at > 80 ? at - 80 : 0, 160)));
    }
}
