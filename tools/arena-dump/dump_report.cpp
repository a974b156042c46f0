#include <cerrno>
#include <cstdio>
#include <cstring>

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

const char NoPspLine[] =
    "No PSP given (--psp SEG): PrefixSeg, its parent and environment not shown.";

// FirstMcbSegment reads the word below DOS's list of lists.  Any copy of
// that word in the dump serves, so the simulated list of lists is pointed
// just above the lowest one: the real list of lists holds one, and the
// dump stays unchanged.  A dump without any copy gets the word at F000:FFFE
// (the BIOS model byte), which no report line reads.
void PointListOfListsAt(uint16_t firstMcb) {
    sim::Machine& m = sim::M();
    // The last word of the first MiB, kept if the search finds nothing.
    uint32_t at = 0xFFFFE;
    for (uint32_t linear = 0; linear + 1 < m.memory.size(); ++linear) {
        // Words are stored low byte first, and a copy may start at an odd address.
        if (m.memory[linear] == (firstMcb & 0xFF) && m.memory[linear + 1] == (firstMcb >> 8)) {
            at = linear;
            break;
        }
    }
    m.listOfListsSegment = static_cast<uint16_t>(at >> 4);
    // The 2 puts the list just above the word: a copy at linear 00026h gives 0002:0008, and the
    // word below that is at 0002:0006. The offset is at most 17, so it cannot wrap.
    m.listOfListsOffset = static_cast<uint16_t>((at & 15) + 2);
    // Where a copy was found, this writes the value that is already there.
    PokeWord(static_cast<uint16_t>(at >> 4), static_cast<uint16_t>(at & 15), firstMcb);
}

// Looks at the type byte alone, so ordinary data that happens to hold an M or a Z passes too.
bool IsHeader(uint16_t segment) {
    return IsMcbType(static_cast<char>(PeekByte(segment, McbTypeOffset)));
}

// The chain report of ShowChainReport, block by block from the walk.
void ShowDumpChain(const DumpChain& chain) {
    uint16_t number = 0;
    for (const DumpBlock& block : chain.blocks)
        ShowMcbBlock(block.record, static_cast<int16_t>(++number));
    const McbRecord& last = chain.blocks.back().record;
    WriteAddressLine(LastMcbLabel, last.McbSegment, last.McbOffset);
}

bool WriteFile(const std::string& file, const std::string& text, std::string& error) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        error = file + ": " + std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Saved before fclose can overwrite it.
    int writeErrno = written ? 0 : errno;
    // fclose writes out what is still buffered, so a full disk may show only here. An error from
    // fwrite is the earlier one and is kept.
    if (std::fclose(f) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (!written) error = file + ": " + std::strerror(writeErrno);
    return written;
}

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
    DumpSource source;
    if (!LoadDump(options.file, source, error)) {
        err = "arena-dump: " + error + "\n";
        return DumpUsage;
    }

    // The first MCB: as given; else as DOS reported it, in the file's
    // header or in the dump's list of lists; else searched.
    uint16_t firstMcb = options.firstMcb;
    const uint16_t top = ConventionalTop();
    if (options.haveFirstMcb) {
        if (!IsHeader(firstMcb)) {
            err = "arena-dump: " + DumpHex(firstMcb, 4) + ":0000 is not an MCB: its type byte is " +
                  DumpHex(PeekByte(firstMcb, McbTypeOffset), 2) + "h, not 4Dh (M) or 5Ah (Z)\n";
            return DumpNoChain;
        }
    } else if (source.form == DumpForm::Headed) {
        firstMcb = source.firstMcb;
    } else if (!FindListOfListsFirstMcb(top, firstMcb)) {
        if (!FindFirstMcb(top, firstMcb) && !(top != 0xA000 && FindFirstMcb(0xA000, firstMcb))) {
            err =
                "arena-dump: no list of lists in the dump, and no chain of MCBs that reaches "
                "the top of conventional memory (" +
                DumpHex(top, 4) +
                ":0000) or that a damaged header cuts after two headers or more; give "
                "--first-mcb SEG\n";
            return DumpNoChain;
        }
    }
    if (options.havePsp && PeekWord(options.psp, PspInt20Offset) != PspInt20Word) {
        err = "arena-dump: " + DumpHex(options.psp, 4) +
              ":0000 is not a PSP: it does not begin with CD 20 (INT 20h)\n";
        return DumpNoChain;
    }

    // A file that is not the plain first MiB is named, so that no one takes
    // memory it does not hold for memory that was empty.
    std::string note;
    if (source.form == DumpForm::Headed)
        note = "arena-dump: " + options.file + ": " +
               (source.end % 1024 ? std::to_string(source.end) + " bytes"
                                  : std::to_string(source.end / 1024) + " KiB") +
               " from 0000:0000 behind an ARENADMP header (MDUMP.COM's form); first MCB " +
               DumpHex(firstMcb, 4) + ":0000 " +
               (options.haveFirstMcb ? "as given" : "from the header") + "\n";

    PointListOfListsAt(firstMcb);
    const DumpChain chain = WalkDumpChain(source.end);
    if (!options.svgFile.empty() &&
        !WriteFile(options.svgFile, DumpSvg(chain, options.havePsp, options.psp), error)) {
        err = "arena-dump: " + error + "\n";
        return DumpUsage;
    }
    BindOutput();
    if (options.summary) ShowReportTitle(ProgramsTitle);
    else ShowTitle(true);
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
    if (options.summary) ShowProgramReport();
    else ShowDumpChain(chain);
    // Without a program name (no --psp, or an environment without one)
    // the sign-off names the program whose report this is.
    if (PathParts(Context.ProgramPath, PathName).Empty())
        Context.ProgramPath = MakeShortString<64>("ARENA");
    ShowSignOff();
    FlushOutput();
    if (options.json) out = DumpJson(chain, options.havePsp, options.psp);
    else out = options.utf8 ? Cp437ToUtf8(sim::M().standardOutput) : sim::M().standardOutput;

    err = note;
    if (chain.stop == DumpStop::LastBlock) return DumpOk;
    err += "arena-dump: " + DumpStopText(chain) + "\n";
    return chain.stop == DumpStop::LeavesDump ? DumpLeavesDump : DumpDamaged;
}
