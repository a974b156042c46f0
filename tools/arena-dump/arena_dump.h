// arena-dump: loads a raw dump of the first MiB of a DOS machine into the
// simulated machine and prints the chain report that ARENA.COM would print
// there, through the core's own report functions.  The same walk of the
// chain can also be drawn as a map (--svg) or written as JSON (--json).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "arena/mcb.h"
#include "tools/arena-dump/cp437_utf8.h"

// Exit codes.
enum DumpExit : int {
    DumpOk = 0,           // a chain that ends at a "Z" header
    DumpUsage = 1,        // bad command line, unreadable file, wrong size
    DumpNoChain = 2,      // no first MCB, or --psp names no PSP
    DumpLeavesDump = 3,   // the chain runs past 1 MiB; report printed up to there
    DumpDamaged = 4,      // the chain ends at a damaged header; report printed
};

struct DumpOptions {
    std::string file;
    bool haveFirstMcb = false;
    uint16_t firstMcb = 0;
    bool havePsp = false;
    uint16_t psp = 0;
    bool utf8 = false;
    std::string svgFile;  // --svg: where the map goes; empty, no map
    bool json = false;    // --json: the chain as JSON in place of the report
    bool summary = false; // --summary: ARENA /C's report in place of the chain report
};

extern const char DumpUsageText[];

// False, with a message, on a bad command line.
bool ParseDumpOptions(const std::vector<std::string>& args, DumpOptions& options,
                      std::string& error);

// The two forms of dump that arena-dump reads (dump_file.cpp).
enum class DumpForm {
    Raw,     // the first MiB, byte for byte: 1,048,576 bytes
    Headed,  // MDUMP.COM's: a 16-byte "ARENADMP" header, then memory from 0000:0000
};

// What a dump file held besides the memory.
struct DumpSource {
    DumpForm form = DumpForm::Raw;
    uint32_t end = 0x100000;  // linear address behind the last byte dumped
    uint16_t firstMcb = 0;    // Headed: the first MCB that DOS reported
};

// Reads FILE into the simulated machine's memory, memory beyond the dump
// left zero; false, with a message, for a file of neither form.
bool LoadDump(const std::string& file, DumpSource& source, std::string& error);

// Top of conventional memory in paragraphs: the BIOS memory size at
// 0040:0013 (KiB), or A000h when that word is 0 or above 640.
uint16_t ConventionalTop();

// The first MCB that DOS's list of lists in the dump names (see
// first_mcb_search.cpp); false when the dump holds no list of lists.
bool FindListOfListsFirstMcb(uint16_t top, uint16_t& segment);

// The lowest paragraph below `top` that starts a plausible chain of sound
// headers: one that reaches `top`, or one of two headers or more that a
// damaged header cuts (see first_mcb_search.cpp); false when there is none.
bool FindFirstMcb(uint16_t top, uint16_t& segment);

// One block as the walk read it.
struct DumpBlock {
    McbRecord record;
    uint16_t environment;  // word 2Ch of the owner's PSP: the report's ENVSEG
};

// Why the walk ended at its last block.
enum class DumpStop {
    LastBlock,   // a "Z" header
    Damaged,     // a type byte other than "M" or "Z"
    LeavesDump,  // an "M" block whose end lies at or beyond 1 MiB
};

struct DumpChain {
    uint16_t firstMcb = 0;
    uint32_t dumpEnd = 0x100000;    // the walk leaves the dump at this linear address
    std::vector<DumpBlock> blocks;  // never empty: the walk reads the first header
    DumpStop stop = DumpStop::LastBlock;
};

// The chain from the first MCB of the list of lists, walked as the chain
// report walks it: the blocks that the report shows, in its order.  A
// block that ends at or beyond DUMPEND leaves the dump.
DumpChain WalkDumpChain(uint32_t dumpEnd);

// Why the walk stopped, as a sentence without its full stop, e.g. "the
// chain ends at a damaged header at 0253:1230 (type byte 00h)".
std::string DumpStopText(const DumpChain& chain);

// VALUE as DIGITS upper-case hex digits, zero-padded.
std::string DumpHex(uint32_t value, int digits);

// The header's paragraph, and the block's size in bytes.
inline uint32_t HeaderParagraph(const McbRecord& record) {
    return LinearAddress(record.McbSegment, record.McbOffset) >> 4;
}
inline uint32_t BlockBytes(const McbRecord& record) {
    return static_cast<uint32_t>(record.SizeParas) << 4;
}

// A header's owner name as DOS keeps it: up to its first zero byte, each
// byte its code page 437 glyph (a CR LF pair included), trailing blanks cut.
std::string DumpNameText(const McbRecord& record);

// The owners of the chain's sound blocks by PSP, each with its name: "free"
// (0), "DOS" (8), a program's name (dump_names.cpp).
using DumpOwnerNames = std::map<uint16_t, std::string>;
DumpOwnerNames NameDumpOwners(const DumpChain& chain);

// A sound block's name on the map: "free", "DOS" or "DOS " and its header's
// name, its owner's name, with " env" for the owner's environment block.
std::string DumpBlockName(const DumpBlock& block, const DumpOwnerNames& names);

// The chain as an SVG map of the first MiB (dump_svg.cpp); with HAVEPSP
// the blocks that PSP owns are outlined.
std::string DumpSvg(const DumpChain& chain, bool havePsp, uint16_t psp);

// The chain as JSON (dump_json.cpp); PSP is null in it unless HAVEPSP.
std::string DumpJson(const DumpChain& chain, bool havePsp, uint16_t psp);
// TEXT (UTF-8) as a JSON string, quotes included.
std::string JsonString(const std::string& utf8);
// The "programs" and "totals" members of the JSON, each line ended by a
// comma: ARENA /C's summary of the chain (dump_programs_json.cpp).
std::string DumpProgramsJson();

// The whole command: ARGS without the program name; the report goes to
// OUT, messages to ERR.  Gives the exit code.
int RunArenaDump(const std::vector<std::string>& args, std::string& out, std::string& err);
