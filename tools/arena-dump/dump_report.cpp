#include <cstdio>

#include "environment/path_parts.h"
#include "environment/process_context.h"
#include "front/front.h"
#include "front/report_lines.h"
#include "front/texts.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/machine.h"
#include "runtime/runtime.h"
#include "runtime/text_output.h"
#include "tools/arena-dump/arena_dump.h"

namespace {

const char NoPspLine[] = "No PSP given (--psp SEG): PrefixSeg, its parent and environment not shown.";

std::string Hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// FirstMcbSegment reads the word below DOS's list of lists.  Any copy of
// that word in the dump serves, so the simulated list of lists is pointed
// just above the lowest one: the real list of lists holds one, and the
// dump stays unchanged.  A dump without any copy gets the word at F000:FFFE
// (the BIOS model byte), which no report line reads.
void PointListOfListsAt(uint16_t firstMcb) {
    sim::Machine& m = sim::M();
    uint32_t at = 0xFFFFE;
    for (uint32_t linear = 0; linear + 1 < m.memory.size(); ++linear) {
        if (m.memory[linear] == (firstMcb & 0xFF) && m.memory[linear + 1] == (firstMcb >> 8)) {
            at = linear;
            break;
        }
    }
    m.listOfListsSegment = static_cast<uint16_t>(at >> 4);
    m.listOfListsOffset = static_cast<uint16_t>((at & 15) + 2);
    PokeWord(static_cast<uint16_t>(at >> 4), static_cast<uint16_t>(at & 15), firstMcb);
}

bool IsHeader(uint16_t segment) { return IsMcbType(static_cast<char>(PeekByte(segment, McbTypeOffset))); }

}  // namespace

int RunArenaDump(const std::vector<std::string>& args, std::string& out, std::string& err) {
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            out = DumpUsageText;
            return DumpOk;
        }
    }
    DumpOptions options;
    std::string error;
    if (!ParseDumpOptions(args, options, error)) {
        err = "arena-dump: " + error + "\n" + DumpUsageText;
        return DumpUsage;
    }
    sim::Reset();
    RuntimeStart();
    if (!LoadDump(options.file, error)) {
        err = "arena-dump: " + error + "\n";
        return DumpUsage;
    }

    uint16_t firstMcb = options.firstMcb;
    if (options.haveFirstMcb) {
        if (!IsHeader(firstMcb)) {
            err = "arena-dump: " + Hex(firstMcb, 4) + ":0000 is not an MCB: its type byte is " +
                  Hex(PeekByte(firstMcb, McbTypeOffset), 2) + "h, not 4Dh (M) or 5Ah (Z)\n";
            return DumpNoChain;
        }
    } else {
        const uint16_t top = ConventionalTop();
        if (!FindFirstMcb(top, firstMcb) && !(top != 0xA000 && FindFirstMcb(0xA000, firstMcb))) {
            err = "arena-dump: no chain of MCBs in the dump reaches the top of conventional memory (" +
                  Hex(top, 4) + ":0000); give --first-mcb SEG\n";
            return DumpNoChain;
        }
    }
    if (options.havePsp && PeekWord(options.psp, PspInt20Offset) != PspInt20Word) {
        err = "arena-dump: " + Hex(options.psp, 4) +
              ":0000 is not a PSP: it does not begin with CD 20 (INT 20h)\n";
        return DumpNoChain;
    }

    PointListOfListsAt(firstMcb);
    BindOutput();
    ShowTitle(true);
    if (options.havePsp) {
        PrefixSeg = options.psp;
        InitProcessContext();
        ShowPspLines();
    } else {
        Context = ProcessContext{};
        WriteLiteral(NoPspLine);
        WriteLineEnd();
        WriteLineEnd();
    }
    McbRecord last;
    ShowChainReport(last);
    // Without a program name (no --psp, or an environment without one)
    // the sign-off names the program whose report this is.
    if (PathParts(Context.ProgramPath, PathName).Empty()) Context.ProgramPath = MakeShortString<64>("ARENA");
    ShowSignOff();
    FlushOutput();
    out = options.utf8 ? Cp437ToUtf8(sim::M().standardOutput) : sim::M().standardOutput;

    const std::string address = Hex(last.McbSegment, 4) + ":" + Hex(last.McbOffset, 4);
    if (last.BlockType == McbTypeLast) return DumpOk;
    if (last.BlockType == McbTypeMore) {
        err = "arena-dump: the chain leaves the dump: the block at " + address + " ends at " +
              Hex(McbEnd(last), 6) + "h, beyond 1 MiB\n";
        return DumpLeavesDump;
    }
    err = "arena-dump: the chain ends at a damaged header at " + address + " (type byte " +
          Hex(static_cast<uint8_t>(last.BlockType), 2) + "h)\n";
    return DumpDamaged;
}
