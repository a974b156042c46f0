// ARENA /C on hostile memory, right after the chain report.  The totals
// are worked out here from the start memory by the DOS rules (a header
// follows 16 * (size + 1) bytes above the one before; anything but 'M'
// ends the chain and a damaged header counts for nothing; nothing at or
// above 1 MiB counts; a free block joins the free blocks right behind it,
// headers included, up to FFFFh paragraphs, in the region of its first
// header) and must be what the program printed; every line stays within
// 79 columns, the run ends with the sign-off, and nothing is written but
// the vector table, which is put back.  (/D's walks, of the driver chain
// and of the sub-blocks, are bounded by their host tests: on hostile
// memory the driver chain mostly goes round to its 100 lines, which would
// cost a third of the inputs a second.)
#include <algorithm>

#include "environment/path_parts.h"
#include "environment/process_context.h"
#include "fuzz/phases.h"
#include "platform/dos_services.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"

namespace {

const uint32_t Upper = 0xA0000;
const uint32_t Top = 0x100000;
const char Tail[] = " /C";

struct Region {
    uint32_t covered = 0;
    uint32_t free = 0;
    uint32_t largest = 0;
};

std::string Grouped(uint32_t value) {
    std::string digits = std::to_string(value);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return std::string(digits.size() < 14 ? 14 - digits.size() : 0, ' ') + digits;
}

std::string Hex4(uint32_t value) {
    const std::string hex = Hex(value & 0xFFFF);
    return std::string(4 - hex.size(), '0') + hex;
}

// The totals part of the report, from "Memory" to the sign-off.
std::string ExpectedTotals(const std::vector<uint8_t>& memory) {
    const auto byte = [&memory](uint32_t linear) { return memory[linear & (sim::MemorySize - 1)]; };
    const auto word = [&byte](uint32_t linear) {
        return static_cast<uint16_t>(byte(linear) | byte(linear + 1) << 8);
    };
    const sim::Machine& m = sim::M();
    uint16_t segment =
        word(sim::Linear(m.listOfListsSegment, static_cast<uint16_t>(m.listOfListsOffset - 2)));
    uint16_t offset = 0;
    Region regions[2];
    Region* run = nullptr;
    uint32_t runBytes = 0;
    std::string stop;
    for (;;) {
        const uint32_t at = (static_cast<uint32_t>(segment) << 4) + offset;
        const uint8_t type = byte(at);
        const uint32_t size = word(at + 3);
        if (type != 'M' && type != 'Z') {
            stop = "The totals stop at the damaged header at " + Hex4(segment) + ":" +
                   Hex4(offset) + ".\r\n";
            break;
        }
        const uint32_t end = std::min(at + 16 + (size << 4), Top);
        Region& region = regions[at < Upper ? 0 : 1];
        region.covered += 16;
        const uint32_t low = end > Upper ? (at + 16 < Upper ? Upper - at - 16 : 0) : end - at - 16;
        regions[0].covered += low;
        regions[1].covered += end - at - 16 - low;
        if (word(at + 1) == 0) {
            regions[0].free += low;
            regions[1].free += end - at - 16 - low;
            if (run == &region && runBytes + (end - at) <= 0xFFFF0) runBytes += end - at;
            else runBytes = end - at - 16;
            run = &region;
            region.largest = std::max(region.largest, runBytes);
        } else {
            run = nullptr;
        }
        if (type != 'M') break;
        if (at + ((size + 1) << 4) >= Top) {
            stop = "The totals stop at 1 MiB, inside the block at " + Hex4(segment) + ":" +
                   Hex4(offset) + ".\r\n";
            break;
        }
        const uint32_t distance = (size << 4) + offset + 16;
        offset = static_cast<uint16_t>(distance);
        segment = static_cast<uint16_t>(segment + ((distance >> 16) << 12));
    }
    std::string out = "Memory        In the chain          Used          Free  Largest free\r\n";
    const char* labels[] = {"Conventional", "Upper       "};
    for (int r = 0; r < 2; ++r) {
        const Region& region = regions[r];
        if (r == 1 && region.covered == 0) break;
        out += labels[r] + Grouped(region.covered) + Grouped(region.covered - region.free) +
               Grouped(region.free) + Grouped(region.largest) + "\r\n";
    }
    return out + stop;
}

}  // namespace

void RunProgramsPhase(const Plan& plan, const StartState& start) {
    LoadWithoutArguments(plan, start);
    sim::Machine& m = sim::M();
    const uint32_t tail = sim::Linear(start.psp, PspCommandTailOffset);
    m.memory[tail] = sizeof Tail - 1;
    for (uint32_t i = 0; i < sizeof Tail; ++i)
        m.memory[(tail + 1 + i) & (sim::MemorySize - 1)] = i + 1 < sizeof Tail ? Tail[i] : '\r';
    const std::vector<uint8_t> vectors = VectorTable();
    m.writeWatch.on = true;
    m.writeWatch.windows = {sim::Window{0, 0x400}};
    sim::ScheduleKey(1, '\r', 0x1C);
    static ProgramView view;
    SeeAsTheProgram(view);
    const uint8_t code = RunWholeProgram();
    m.writeWatch.on = false;
    // The hooks wrote a PSP that lies on the vector table: other arguments.
    if (view.name != "/C" || !view.value.empty()) return;
    if (m.writeWatch.violations != 0)
        Fail("/C wrote memory at " + Hex(m.writeWatch.addresses[0]));
    if (VectorTable() != vectors) Fail("/C left the vectors changed");
    if (!m.dosWrites.empty()) Fail("/C had DOS write memory at " + Hex(m.dosWrites[0]));
    start.machineNearlyStart = true;

    const std::string& out = m.standardOutput;
    const bool faulted = plan.flags & FlagWriteFault;
    if (code != ExitDone && !(faulted && code == ExitWriteFailed))
        Fail("/C ended with exit code " + std::to_string(code));
    for (size_t at = 0, end; (end = out.find("\r\n", at)) != std::string::npos; at = end + 2)
        if (end - at > 79) Fail("/C wrote a line of " + std::to_string(end - at) + " columns");
    if (code != ExitDone) return;

    // The chain is read with the runtime's and the console's vectors hooked.
    std::copy(view.hooked.begin(), view.hooked.end(), m.memory.begin());
    const std::string expected = ExpectedTotals(m.memory);
    const size_t totals = out.find("Memory        In the chain");
    if (totals == std::string::npos || out.compare(totals, expected.size(), expected) != 0)
        Fail("/C's totals differ from the chain in memory:\nexpected " + Escape(expected) +
             "\n     got " +
             Escape(totals == std::string::npos ? out.substr(0, 160) : out.substr(totals, 400)));
    const ShortString<64> name = PathParts(Context.ProgramPath, PathName);
    const std::string signOff =
        std::string(name.text, name.length) + " v1.00 Written Jan 17 1996\r\n";
    if (out.size() < signOff.size() ||
        out.compare(out.size() - signOff.size(), signOff.size(), signOff) != 0)
        Fail("/C does not end with the sign-off");
}
