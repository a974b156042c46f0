// Builders that lay out DOS structures in simulated memory the way DOS does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_services.h"

namespace sim {

// A 16-byte arena header at `segment`.  `name` gives up to 8 bytes of the
// owner name; the rest are zero.
void PutMcb(uint16_t segment, char type, uint16_t owner, uint16_t paragraphs,
            const std::string& name = "");

// A PSP at `segment`: INT 20h at 0, parent at 16h, environment at 2Ch and
// the command tail (length byte at 80h, text, CR).
void PutPsp(uint16_t segment, uint16_t parent, uint16_t environment,
            const std::string& tail = "");

// Environment strings at segment:0, each with its zero, then the final
// zero; with a program path, the trailer follows (count word 1, path, 0).
// Gives the number of bytes written.
uint16_t PutEnvironment(uint16_t segment, const std::vector<std::string>& strings,
                        const std::string& programPath = "");

// Points the list of lists at a first MCB.
void SetFirstMcb(uint16_t segment);

// A device driver's header at segment:offset: the next header's address
// (offset FFFFh for the last), the attribute word (bit 15: a character
// device) and up to eight bytes of name, blank-padded, or for a block
// device its unit count.
void PutDevice(uint16_t segment, uint16_t offset, uint16_t nextSegment, uint16_t nextOffset,
               uint16_t attributes, const std::string& name);
// The NUL device's header, where DOS keeps it in the list of lists.
FarPointer NulDevice();

// A whole classic DOS layout: the NUL device alone in the driver chain,
// DOS data (owner 8), the shell's PSP block
// (its own parent) and its environment, the program's environment and
// PSP block, and a free block up to 9FFFh.  The program's block has
// `programParagraphs` paragraphs (0: all memory up to A000h).
struct Layout {
    uint16_t firstMcb = 0x0253;
    uint16_t shellPsp = 0;
    uint16_t shellEnvironment = 0;   // master environment
    uint16_t programEnvironment = 0;
    uint16_t programPsp = 0;
    uint16_t freeMcb = 0;            // 0 when the program owns the rest
};

struct LayoutOptions {
    std::vector<std::string> masterStrings = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS",
                                              "PROMPT=$p$g"};
    uint16_t masterParagraphs = 0x20;  // 512 bytes
    std::vector<std::string> programStrings = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS",
                                               "PROMPT=$p$g"};
    std::string programPath = "C:\\ARENA.COM";
    uint16_t programEnvironmentParagraphs = 0;  // 0: sized to the strings, as DOS does
    std::string commandTail;
    uint16_t programParagraphs = 0x0390;
};

Layout BuildDos(const LayoutOptions& options = LayoutOptions());

// Bytes of memory at segment:offset.
std::string ReadBytes(uint16_t segment, uint16_t offset, uint16_t count);

}  // namespace sim
