/*
 * Checks the functions that read an environment block: its used and maximum size, lookup by name,
 * the program path behind the strings, and the process context built from them. The tests write
 * raw bytes or a simulated DOS layout into memory, call the reader and compare the result.
 * ReadProgramPath finds its block through PrefixSeg and the PSP, so tests that use it set up both
 * first. Where the bound of a scan matters, a watch on reads counts accesses outside the permitted
 * ranges.
 */
#include <gtest/gtest.h>

#include <string>

#include "environment/environment.h"
#include "environment/process_context.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/machine.h"
#include "tests/host/support.h"

namespace {

const uint16_t Block = 0x3000;

class EnvironmentReadTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
};

// Writes no terminator of its own, so callers include the zeros in `bytes`.
void PutBytes(uint16_t segment, uint16_t offset, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        PokeByte(segment, static_cast<uint16_t>(offset + i), static_cast<uint8_t>(bytes[i]));
}


// A missing name and an empty value both come back as an empty string, so this helper cannot tell
// them apart.
std::string Get(const std::string& name, uint16_t segment = Block) {
    EnvString v = GetEnvVar(S(name), segment);
    return std::string(v.text, v.length);
}

// Fills 32 KiB with strings "X=1" and no pair of zero bytes, and puts
// `behind` at offset 32768 on: only its first byte lies within the bound.
void PutUnendedBlock(const std::string& behind) {
    // The last string ends with its zero at offset 32767, so `behind` must start with a nonzero
    // byte or it would complete a pair.
    for (uint16_t at = 0; at < EnvScanLimit; at = static_cast<uint16_t>(at + 4))
        PutBytes(Block, at, std::string("X=1\0", 4));
    PutBytes(Block, EnvScanLimit, behind);
}

// The result is the offset of the second zero of the first pair. For A=1 and AB=2 the strings take
// 4 + 5 bytes, so it is 9. In the last case the zeros at 0 and 2 stand alone and the first pair is
// at 11 and 12, inside the trailer, which gives 12.
TEST_F(EnvironmentReadTest, UsedSizeIsTheOffsetOfTheFinalZero) {
    struct Case { std::string bytes; uint16_t used; };
    const Case cases[] = {
        {std::string("A=1\0AB=2\0\0", 10), 9},
        {std::string("A=1\0\0", 5), 4},
        {std::string("\0\0", 2), 1},
        // No strings, the trailer's count word 0001h right behind the zero.
        {std::string("\0\x01\0C:\\T.COM\0\0", 14), 12},
    };
    for (const Case& c : cases) {
        sim::Reset();
        PutBytes(Block, 0, c.bytes);
        EXPECT_EQ(EnvUsedSize(Block), c.used) << c.bytes;
    }
}

TEST_F(EnvironmentReadTest, ScansStopAtOffset32768OfABlockWithoutAPairOfZeros) {
    PutUnendedBlock(std::string("Q=behind\0\0", 10));
    // ReadProgramPath goes from PrefixSeg to this PSP and from there to the block.
    sim::PutPsp(0x4000, 0x4000, Block);
    PrefixSeg = 0x4000;
    sim::AccessWatch& watch = sim::M().readWatch;
    watch.on = true;
    // Permits offsets 0 to 32768 of the block, which is one byte more than the limit, and the 256
    // bytes of the PSP.
    watch.windows = {{sim::Linear(Block, 0), EnvScanLimit + 1u}, {sim::Linear(0x4000, 0), 256}};
    // With no pair found the result is one past the last offset that may be read.
    EXPECT_EQ(EnvUsedSize(Block), 32769);
    EXPECT_EQ(Get("X"), "1");
    // The string at 32768 would match "Q" only by reading past the bound.
    EXPECT_EQ(Get("Q"), "");
    // The long name agrees with a string "X=1" in its first character and fails on the "=".
    EXPECT_EQ(Get(std::string(127, 'X')), "");
    // Starts on the last readable byte. "Q" matches there and the position moves on to 32769,
    // where the "=" would have to be; the answer must be false without reading it.
    uint16_t offset = EnvScanLimit;
    EXPECT_FALSE(NameMatches(S("Q"), Block, offset));
    EXPECT_EQ(offset, EnvScanLimit + 1);
    // The returned path is not checked; the call is here for its reads, which must stop at the
    // bound too.
    ReadProgramPath();
    watch.on = false;
    EXPECT_EQ(watch.violations, 0u);
}

// The product of paragraphs and 16 is cut to 16 bits: 0x1001 paragraphs are 0x10010 bytes and come
// back as 0x0010. A block of 64 KiB or more therefore looks smaller than it is.
TEST_F(EnvironmentReadTest, MaxSizeIsTheMcbSizeInBytesIn16Bits) {
    struct Case { uint16_t paragraphs; uint16_t bytes; };
    const Case cases[] = {
        {0x0010, 256}, {0x0800, 32768}, {0x0000, 0}, {0x0FFF, 0xFFF0}, {0x1001, 0x0010}};
    for (const Case& c : cases) {
        sim::PutMcb(Block - 1, 'M', 0x0100, c.paragraphs);
        EXPECT_EQ(EnvMaxSize(Block), c.bytes) << c.paragraphs;
    }
}

// The block holds A twice, and the first value must win. AB and PATH guard against accepting a
// name that is only the beginning of another, or the other way round.
TEST_F(EnvironmentReadTest, GetEnvVarFindsTheFirstStringCarryingExactlyTheName) {
    PutBytes(Block, 0, std::string("A=1\0AB=2\0PATH=C:\\DOS\0EMPTY=\0A=second\0\0", 39));
    struct Case { const char* name; const char* value; };
    const Case cases[] = {
        {"A", "1"},    {"AB", "2"},       {"B", ""},      {"ABC", ""},
        {"path", ""},  {"PATH", "C:\\DOS"}, {"PAT", ""},  {"EMPTY", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Get(c.name), c.value) << c.name;
}

TEST_F(EnvironmentReadTest, GetEnvVarStopsAtTheFinalZero) {
    // What follows the final zero is no string, even when it looks like one.
    PutBytes(Block, 0, std::string("A=1\0\0B=2\0\0", 10));
    EXPECT_EQ(Get("B"), "");
    // Written over the first image without a reset; the zero at offset 0 ends the list at once.
    PutBytes(Block, 0, std::string("\0\0B=2\0\0", 7));
    EXPECT_EQ(Get("B"), "");
}

TEST_F(EnvironmentReadTest, GetEnvVarKeepsTheFirst127CharactersOfAValue) {
    std::string value(200, 'v');
    // Index 126 is the 127th character. Finding the mark at the end of the result shows that the
    // value was cut behind it and not at its front.
    value[126] = 'L';
    PutBytes(Block, 0, "LONG=" + value + std::string("\0\0", 2));
    std::string got = Get("LONG");
    EXPECT_EQ(got.size(), 127u);
    EXPECT_EQ(got.back(), 'L');
}

TEST_F(EnvironmentReadTest, AnEmptyNameMatchesOnlyAStringBeginningWithEquals) {
    PutBytes(Block, 0, std::string("A=1\0=C:=C:\\\0\0", 14));
    EXPECT_EQ(Get(""), "C:=C:\\");
}

// The offset is both input and output. It is never left behind the string's zero, so a scan for
// the end of the string can go on from it without running into the next one. With "PATHEXT"
// starting at 0x10, seven matching characters lead to 0x17.
TEST_F(EnvironmentReadTest, NameMatchesLeavesThePositionWhereTheTestEnded) {
    PutBytes(Block, 0x10, std::string("PATHEXT=.COM\0PA\0\0", 18));
    struct Case { const char* name; uint16_t start; bool match; uint16_t end; };
    const Case cases[] = {
        {"PATHEXT", 0x10, true, 0x17},  // on the "="
        {"PATH", 0x10, false, 0x14},    // on the "E" that should be "="
        {"PAX", 0x10, false, 0x12},     // on the first byte that differs
        {"PATH", 0x1D, false, 0x1F},    // a short string: on its zero, not behind
        {"", 0x10, false, 0x10},
    };
    for (const Case& c : cases) {
        // A copy, since the call moves the position.
        uint16_t offset = c.start;
        EXPECT_EQ(NameMatches(S(c.name), Block, offset), c.match) << c.name;
        EXPECT_EQ(offset, c.end) << c.name;
    }
}

TEST_F(EnvironmentReadTest, ProgramPathComesFromBehindTheCountWord) {
    sim::PutEnvironment(Block, {"A=1"}, "C:\\UTIL\\TOOL.EXE");
    // "A=1" and its two zeros fill offsets 0 to 4, the word is at 5 and the path starts at 7. The
    // new value contains no zero byte.
    PokeWord(Block, 5, 0x1234);  // the count word is not looked at
    sim::PutPsp(0x4000, 0x4000, Block);
    PrefixSeg = 0x4000;
    EXPECT_EQ(EnvUsedSize(Block), 4);
    ShortString<64> path = ReadProgramPath();
    EXPECT_EQ(std::string(path.text, path.length), "C:\\UTIL\\TOOL.EXE");
}

TEST_F(EnvironmentReadTest, ProgramPathKeepsItsFirst64Characters) {
    // 3 + 80 + 6 = 89 characters, so the result is "C:\" and 61 times D.
    std::string path = "C:\\" + std::string(80, 'D') + "\\T.COM";
    sim::PutEnvironment(Block, {"A=1"}, path);
    sim::PutPsp(0x4000, 0x4000, Block);
    PrefixSeg = 0x4000;
    ShortString<64> got = ReadProgramPath();
    EXPECT_EQ(std::string(got.text, got.length), path.substr(0, 64));
}

TEST_F(EnvironmentReadTest, ProcessContextOnAClassicLayout) {
    sim::LayoutOptions o;
    o.masterStrings = {"PATH=C:\\DOS", "COMSPEC=C:\\COMMAND.COM"};
    // This COMSPEC differs from the master's on purpose: reading the wrong environment would
    // change the result.
    o.programStrings = {"COMSPEC=D:\\OTHER.COM", "PATH=C:\\DOS"};
    o.programPath = "C:\\TOOLS\\ARENA.COM";
    sim::Layout l = sim::BuildDos(o);
    InitProcessContext();
    EXPECT_EQ(Context.RootMcb.McbSegment, l.firstMcb);
    // Compared as linear addresses, because segment and offset can name the same MCB in more than
    // one way. The MCB is one paragraph below the shell's PSP.
    EXPECT_EQ(LinearAddress(Context.RootMcb.McbSegment, Context.RootMcb.McbOffset),
              (l.shellPsp - 1u) * 16u);
    EXPECT_EQ(Context.RootMcb.OwnerPsp, l.shellPsp);
    EXPECT_EQ(Context.MasterEnvSeg, l.shellEnvironment);
    EXPECT_EQ(Context.CurrentEnvSeg, l.programEnvironment);
    // COMSPEC is the master's, not the program's own.
    EXPECT_EQ(std::string(Context.ComSpecPath.text, Context.ComSpecPath.length), "C:\\COMMAND.COM");
    EXPECT_EQ(std::string(Context.ProgramPath.text, Context.ProgramPath.length),
              "C:\\TOOLS\\ARENA.COM");
}

TEST_F(EnvironmentReadTest, ProcessContextWithoutComspecInTheMaster) {
    sim::LayoutOptions o;
    o.masterStrings = {"PATH=C:\\DOS"};
    sim::BuildDos(o);
    InitProcessContext();
    EXPECT_EQ(Context.ComSpecPath.length, 0);
}

// A PSP whose word 2Ch is 0 (a loader may start a program so): segment 0
// is no environment, and neither the reads nor the edits touch it.
TEST_F(EnvironmentReadTest, SegmentZeroIsNoEnvironmentAndIsNeverRead) {
    sim::BuildDos();
    PokeWord(PrefixSeg, PspEnvironmentOffset, NoEnvironment);
    // Bytes that would read as strings and a trailer at 0000:0000.
    PutBytes(0, 0, std::string("COMSPEC=X\0PATH=Y\0\0\x01\0C:\\VECTORS.COM\0", 36));
    // Taken after the planted strings, so the later comparison shows writes by the calls alone.
    const std::string vectors = sim::ReadBytes(0, 0, 0x400);
    sim::AccessWatch& reads = sim::M().readWatch;
    reads.on = true;
    // The first 16 bytes of memory are left out, so a scan that starts at 0000:0000 is counted at
    // its first byte.
    reads.windows = {{0x10, sim::MemorySize - 0x10}};
    EXPECT_EQ(EnvUsedSize(NoEnvironment), 0);
    EXPECT_EQ(EnvMaxSize(NoEnvironment), 0);
    EXPECT_EQ(Get("COMSPEC", NoEnvironment), "");
    EXPECT_EQ(Get("PATH", NoEnvironment), "");
    EXPECT_EQ(Str(ReadProgramPath()), "");
    // A set fails for a new name and also for PATH, which the planted bytes seem to contain.
    EXPECT_FALSE(SetEnvVar(S("NEW"), S("1"), NoEnvironment));
    EXPECT_FALSE(SetEnvVar(S("PATH"), S("Z"), NoEnvironment));
    EXPECT_TRUE(SetEnvVar(S("PATH"), S(""), NoEnvironment));  // nothing to delete
    DeleteEnvVar(S("COMSPEC"), NoEnvironment);
    InitProcessContext();
    reads.on = false;
    EXPECT_EQ(reads.violations, 0u)
        << std::hex << (reads.addresses.empty() ? 0 : reads.addresses[0]);
    EXPECT_EQ(sim::ReadBytes(0, 0, 0x400), vectors);
    EXPECT_EQ(Context.CurrentEnvSeg, NoEnvironment);
    // No trailer to name the program: it goes by its own name.
    EXPECT_EQ(Str(Context.ProgramPath), "ARENA");
    EXPECT_EQ(Str(Context.ComSpecPath), "C:\\COMMAND.COM");
}

// The position of the "=" does not matter, and an empty name holds none.
TEST_F(EnvironmentReadTest, ANameHoldsEqualsOrNot) {
    for (const char* name : {"NAME=x", "=", "A=", "=A"})
        EXPECT_TRUE(NameHoldsEquals(S(name))) << name;
    for (const char* name : {"NAME", "", "A-B", "PROMPT"})
        EXPECT_FALSE(NameHoldsEquals(S(name))) << name;
}

}  // namespace
