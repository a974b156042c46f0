/*
 * Writes DOS's memory structures byte by byte into simulated memory with PokeByte and PokeWord, so
 * that code walking the arena finds what it would find on a real machine. BuildDos is the main
 * path: it moves one segment cursor upward from the first MCB, and each block's header gives the
 * distance to the next. The smaller builders write one structure each and check nothing, so the
 * caller picks places that do not overlap. The list of lists is reached through the current
 * Machine, which must be set up first. BuildDos also sets PrefixSeg, the owner that later
 * allocations record.
 */
#include "platform/sim/builders.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/machine.h"

namespace sim {

// Bytes 5 to 7 of the header are not written and keep what memory held. A name longer than eight
// bytes is cut.
void PutMcb(uint16_t segment, char type, uint16_t owner, uint16_t paragraphs,
            const std::string& name) {
    PokeByte(segment, McbTypeOffset, static_cast<uint8_t>(type));
    PokeWord(segment, McbOwnerOffset, owner);
    PokeWord(segment, McbSizeOffset, paragraphs);
    for (uint16_t i = 0; i < McbNameLength; ++i)
        PokeByte(segment, static_cast<uint16_t>(McbNameOffset + i),
                 i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

// The memory top word at offset 2 is left as it was. The tail has to fit the 256-byte PSP: 126
// characters put the CR at offset FFh, the last byte.
void PutPsp(uint16_t segment, uint16_t parent, uint16_t environment, const std::string& tail) {
    PokeWord(segment, PspInt20Offset, PspInt20Word);
    PokeWord(segment, PspParentOffset, parent);
    PokeWord(segment, PspEnvironmentOffset, environment);
    // The length byte counts the text alone, without the CR.
    PokeByte(segment, PspCommandTailOffset, static_cast<uint8_t>(tail.size()));
    for (size_t i = 0; i < tail.size(); ++i)
        PokeByte(segment, static_cast<uint16_t>(PspCommandTailOffset + 1 + i),
                 static_cast<uint8_t>(tail[i]));
    PokeByte(segment, static_cast<uint16_t>(PspCommandTailOffset + 1 + tail.size()), '\r');
}

uint16_t PutEnvironment(uint16_t segment, const std::vector<std::string>& strings,
                        const std::string& programPath) {
    // The offset of the next byte and, at the end, the number written. The one string "A=1" gives
    // 5 bytes: three characters, its zero and the final zero; a program path "X" adds 4 more.
    uint16_t at = 0;
    auto put = [&](uint8_t b) { PokeByte(segment, at++, b); };
    for (const std::string& s : strings) {
        for (char c : s) put(static_cast<uint8_t>(c));
        put(0);
    }
    put(0);
    if (strings.empty()) put(0);  // DOS keeps two zero bytes in an empty block
    if (!programPath.empty()) {
        // The count word 1, low byte first.
        put(1);
        put(0);
        for (char c : programPath) put(static_cast<uint8_t>(c));
        put(0);
    }
    return at;
}

// DOS keeps the first MCB's segment in the word just below the address that AH=52h returns, hence
// the offset minus 2.
void SetFirstMcb(uint16_t segment) {
    Machine& m = M();
    PokeWord(m.listOfListsSegment, static_cast<uint16_t>(m.listOfListsOffset - 2), segment);
}

void PutDevice(uint16_t segment, uint16_t offset, uint16_t nextSegment, uint16_t nextOffset,
               uint16_t attributes, const std::string& name) {
    // A far pointer in memory has its offset first, then its segment.
    PokeWord(segment, static_cast<uint16_t>(offset + DeviceNextOffset), nextOffset);
    PokeWord(segment, static_cast<uint16_t>(offset + DeviceNextOffset + 2), nextSegment);
    PokeWord(segment, static_cast<uint16_t>(offset + DeviceAttributesOffset), attributes);
    for (uint16_t i = 0; i < McbNameLength; ++i)
        PokeByte(segment, static_cast<uint16_t>(offset + DeviceNameOffset + i),
                 i < name.size() ? static_cast<uint8_t>(name[i]) : ' ');
}

FarPointer NulDevice() {
    const Machine& m = M();
    return FarPointer{m.listOfListsSegment,
                      static_cast<uint16_t>(m.listOfListsOffset + LolNulDeviceOffset)};
}

namespace {
// Rounds up to whole paragraphs: 63 bytes give 4, 64 also give 4, and 65 give 5.
uint16_t Paragraphs(uint32_t bytes) { return static_cast<uint16_t>((bytes + 15) / 16); }
}  // namespace

// With the default options the shell's PSP is at 0355h, its environment at 03F6h, the program's
// environment at 0417h, its PSP at 041Ch and the free block's MCB at 07ACh.
Layout BuildDos(const LayoutOptions& o) {
    Layout l;
    SetFirstMcb(l.firstMcb);
    const FarPointer nul = NulDevice();
    PutDevice(nul.segment, nul.offset, 0xFFFF, DeviceLastOffset, DeviceNulAttributes, "NUL");
    uint16_t seg = l.firstMcb;
    // DOS data and drivers.
    PutMcb(seg, 'M', 8, 0x0100, "SD");
    // A block takes its paragraphs plus one for the header, so the next MCB is at 0253h + 0101h =
    // 0354h.
    seg = static_cast<uint16_t>(seg + 0x0101);
    // The shell: PSP block, then its environment.
    const uint16_t shellParas = 0x00A0;
    PutMcb(seg, 'M', static_cast<uint16_t>(seg + 1), shellParas, "COMMAND");
    l.shellPsp = static_cast<uint16_t>(seg + 1);
    seg = static_cast<uint16_t>(seg + shellParas + 1);
    PutMcb(seg, 'M', l.shellPsp, o.masterParagraphs, "COMMAND");
    l.shellEnvironment = static_cast<uint16_t>(seg + 1);
    PutEnvironment(l.shellEnvironment, o.masterStrings);
    seg = static_cast<uint16_t>(seg + o.masterParagraphs + 1);
    PutPsp(l.shellPsp, l.shellPsp, l.shellEnvironment);
    // The program: environment, then PSP block.
    uint32_t envBytes = 0;
    // Each string with its zero, then the final zero, the count word and the path with its zero:
    // 47 + 1 + 2 + 12 + 1 = 63 bytes by default, 4 paragraphs.
    for (const std::string& s : o.programStrings) envBytes += s.size() + 1;
    envBytes += 1 + 2 + o.programPath.size() + 1;
    uint16_t envParas = o.programEnvironmentParagraphs ? o.programEnvironmentParagraphs
                                                       : Paragraphs(envBytes);
    // The PSP's segment is needed already as owner of the environment block, which comes first.
    // The 2 covers both headers: 0416h + 4 + 2 = 041Ch.
    uint16_t programPsp = static_cast<uint16_t>(seg + envParas + 2);
    PutMcb(seg, 'M', programPsp, envParas, "ARENA");
    l.programEnvironment = static_cast<uint16_t>(seg + 1);
    PutEnvironment(l.programEnvironment, o.programStrings, o.programPath);
    seg = static_cast<uint16_t>(seg + envParas + 1);
    const uint16_t top = 0xA000;
    uint16_t rest = static_cast<uint16_t>(top - seg - 1);
    // A free block needs a header and at least one paragraph. When the requested size leaves less
    // than that, the program gets everything up to A000h, as it does for 0.
    uint16_t programParas = o.programParagraphs && o.programParagraphs + 1 < rest
                                ? o.programParagraphs
                                : rest;
    // The last block in the chain carries 'Z', so this one does only when no free block follows.
    PutMcb(seg, programParas == rest ? 'Z' : 'M', programPsp, programParas, "ARENA");
    l.programPsp = programPsp;
    PutPsp(programPsp, l.shellPsp, l.programEnvironment, o.commandTail);
    seg = static_cast<uint16_t>(seg + programParas + 1);
    if (programParas != rest) {
        // The size ends the block exactly at A000h: A000h - 07ACh - 1 = 9853h paragraphs by
        // default.
        PutMcb(seg, 'Z', 0, static_cast<uint16_t>(top - seg - 1));
        l.freeMcb = seg;
    }
    PrefixSeg = programPsp;
    return l;
}

std::string ReadBytes(uint16_t segment, uint16_t offset, uint16_t count) {
    std::string out;
    for (uint16_t i = 0; i < count; ++i)
        out += static_cast<char>(PeekByte(segment, static_cast<uint16_t>(offset + i)));
    return out;
}

}  // namespace sim
