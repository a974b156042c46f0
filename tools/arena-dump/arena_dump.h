// arena-dump: loads a raw dump of the first MiB of a DOS machine into the
// simulated machine and prints the chain report that ARENA.COM would print
// there, through the core's own report functions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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
};

extern const char DumpUsageText[];

// False, with a message, on a bad command line.
bool ParseDumpOptions(const std::vector<std::string>& args, DumpOptions& options,
                      std::string& error);

// Reads FILE into the simulated machine's memory; false, with a message,
// unless it holds exactly 1,048,576 bytes.
bool LoadDump(const std::string& file, std::string& error);

// Top of conventional memory in paragraphs: the BIOS memory size at
// 0040:0013 (KiB), or A000h when that word is 0 or above 640.
uint16_t ConventionalTop();

// The lowest paragraph below `top` that starts a chain of sound headers
// reaching `top` (see first_mcb_search.cpp); false when there is none.
bool FindFirstMcb(uint16_t top, uint16_t& segment);

// The whole command: ARGS without the program name; the report goes to
// OUT, messages to ERR.  Gives the exit code.
int RunArenaDump(const std::vector<std::string>& args, std::string& out, std::string& err);
