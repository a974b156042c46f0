/*
 * Checks how an McbRecord is moved along a chain of memory blocks in simulated DOS memory and how
 * the root block is found. A test first pokes headers and PSPs into memory, then runs the walk and
 * compares the record. InitMcbWalk sets the address, ReadMcb fills the other fields from the
 * header there, and AdvanceMcb uses the size just read to reach the next header, so a walk needs
 * that order. The FindRootMcb tests also set PrefixSeg, because the search can fall back to the
 * line of parent PSPs that starts there.
 */
#include <gtest/gtest.h>

#include <string>

#include "arena/mcb.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/machine.h"

namespace {

class McbWalkTest : public ::testing::Test {
protected:
    // Headers and PSPs are poked into the one machine behind sim::M(), so leftovers of an earlier
    // test could pass for blocks of this one.
    void SetUp() override { sim::Reset(); }
};

// Takes the length from the record, not from a terminator, so zero bytes inside the name survive
// into the comparison.
std::string Name(const McbRecord& r) { return std::string(r.OwnerName.text, r.OwnerName.length); }

TEST_F(McbWalkTest, FirstMcbComesFromTheWordBelowTheListOfLists) {
    sim::M().listOfListsSegment = 0x00C9;
    sim::M().listOfListsOffset = 0x0010;
    // The word lies two bytes below the list: 0010h - 2 = 000Eh in the same segment.
    PokeWord(0x00C9, 0x000E, 0x1234);
    EXPECT_EQ(FirstMcbSegment(), 0x1234);
}

TEST_F(McbWalkTest, InitStartsAtTheFirstMcbWithAClearedRecord) {
    sim::SetFirstMcb(0x0253);
    McbRecord r;
    // The record has no initial values of its own here, so each field checked for zero below first
    // gets a nonzero one; otherwise a field left untouched could pass by chance.
    r.BlockType = 'M';
    r.OwnerPsp = r.ParentPsp = 7;
    r.SizeParas = 9;
    r.OwnerName.Assign("COMMAND", 7);
    r.McbOffset = 0x40;
    InitMcbWalk(r);
    EXPECT_EQ(r.McbSegment, 0x0253);
    EXPECT_EQ(r.McbOffset, 0);
    EXPECT_EQ(r.BlockType, 0);
    EXPECT_EQ(r.OwnerPsp, 0);
    EXPECT_EQ(r.ParentPsp, 0);
    EXPECT_EQ(r.SizeParas, 0);
    EXPECT_EQ(r.OwnerName.length, 0);
}

TEST_F(McbWalkTest, ReadFillsTheFieldsFromHeaderAndOwnerPsp) {
    sim::PutMcb(0x2000, 'M', 0x3000, 0xFFFF, "PROGNAME");
    sim::PutPsp(0x3000, 0x1111, 0x2FF0);
    McbRecord r{};
    r.McbSegment = 0x2000;
    // Both flags start as true, the opposite of what is expected, so the test fails if ReadMcb
    // leaves either one unwritten.
    bool isLast = true, isRoot = true;
    ReadMcb(r, isLast, isRoot);
    EXPECT_EQ(r.BlockType, 'M');
    EXPECT_EQ(r.OwnerPsp, 0x3000);
    EXPECT_EQ(r.ParentPsp, 0x1111);
    EXPECT_EQ(r.SizeParas, 0xFFFF);  // zero-extended, not -1
    EXPECT_EQ(Name(r), "PROGNAME");
    EXPECT_EQ(r.McbSegment, 0x2000);
    EXPECT_EQ(r.McbOffset, 0);
    EXPECT_FALSE(isLast);
    EXPECT_FALSE(isRoot);
}

TEST_F(McbWalkTest, OwnerNameKeepsAllEightBytesZeroBytesIncluded) {
    sim::PutMcb(0x2000, 'Z', 0, 4);
    PokeByte(0x2000, McbNameOffset + 1, 'X');
    PokeByte(0x2000, McbNameOffset + 7, 0x01);
    McbRecord r{};
    r.McbSegment = 0x2000;
    bool isLast, isRoot;
    ReadMcb(r, isLast, isRoot);
    // The explicit length of 8 is needed: built from the literal alone, the string would end at
    // its first byte, which is zero.
    EXPECT_EQ(Name(r), std::string("\0X\0\0\0\0\0\x01", 8));
}

TEST_F(McbWalkTest, AnyTypeButMEndsTheWalkAndTheRootTestIsMadeOnEveryBlock) {
    // The two flags are independent. A block is a root when its owner's parent word equals the
    // owner, as with 0500h and 0500h, and the second case is both last and root.
    struct Case { char type; uint16_t owner; uint16_t parent; bool last; bool root; };
    const Case cases[] = {
        {'M', 0x0500, 0x0500, false, true},
        {'Z', 0x0500, 0x0500, true, true},
        {'Z', 0x0500, 0x0400, true, false},
        {0x00, 0x0500, 0x0400, true, false},
        {'m', 0x0500, 0x0400, true, false},
    };
    for (const Case& c : cases) {
        sim::Reset();
        sim::PutMcb(0x2000, c.type, c.owner, 1);
        sim::PutPsp(c.owner, c.parent, 0);
        McbRecord r{};
        r.McbSegment = 0x2000;
        bool isLast, isRoot;
        ReadMcb(r, isLast, isRoot);
        // The type is printed as a number because one of the cases is a zero byte, which would not
        // show as a character.
        EXPECT_EQ(isLast, c.last) << "type " << int(c.type);
        EXPECT_EQ(isRoot, c.root) << "type " << int(c.type);
    }
}

// ReadMcb uses the owner word as a segment even when it is 0 or 8 and no PSP stands there. The
// parent is then whatever word lies at offset 16h of that segment, and the root test works with
// it.
TEST_F(McbWalkTest, FreeAndDosBlocksTakeTheirParentFromLowMemory) {
    PokeWord(0x0000, PspParentOffset, 0xAAAA);  // 0000:0016 for a free block
    PokeWord(0x0008, PspParentOffset, 0xBBBB);  // 0008:0016 for a DOS block
    sim::PutMcb(0x2000, 'M', 0, 1);
    sim::PutMcb(0x2002, 'Z', 8, 1);
    McbRecord r{};
    r.McbSegment = 0x2000;
    bool isLast, isRoot;
    ReadMcb(r, isLast, isRoot);
    EXPECT_EQ(r.ParentPsp, 0xAAAA);
    r.McbSegment = 0x2002;
    ReadMcb(r, isLast, isRoot);
    EXPECT_EQ(r.ParentPsp, 0xBBBB);
}

// A step is the size plus one paragraph for the header. From 0253:F010 with size 0100h that is
// 1010h bytes; F010h + 1010h = 10020h, so the offset becomes 0020h and the carry adds 1000h to the
// segment. The offset is not normalised below 16, it only gives up whole 64 KiB.
TEST_F(McbWalkTest, AdvanceMovesWhole64KiBStepsIntoTheSegment) {
    struct Case { uint16_t segment, offset; int32_t size; uint16_t nextSegment, nextOffset; };
    const Case cases[] = {
        {0x0253, 0x0000, 0x0F00, 0x0253, 0xF010},
        {0x0253, 0xF010, 0x0100, 0x1253, 0x0020},  // linear 12550h
        {0x0253, 0xFFF0, 0x0010, 0x1253, 0x0100},  // linear 12630h
        {0x0253, 0x0000, 0x0000, 0x0253, 0x0010},
        {0x0253, 0x0000, 0x1000, 0x1253, 0x0010},
        {0x0253, 0x8000, 0xF000, 0xF253, 0x8010},
        {0x0253, 0xFFF0, 0xFFFF, 0x0253, 0xFFF0},  // 21 bits: 16 steps, a full wrap
        {0xF253, 0xFFF0, 0x0010, 0x0253, 0x0100},  // the segment wraps at 16 bits
    };
    for (const Case& c : cases) {
        McbRecord r{};
        r.McbSegment = c.segment;
        r.McbOffset = c.offset;
        r.SizeParas = c.size;
        r.BlockType = 'M';
        r.OwnerPsp = 0x1234;
        McbRecord before = r;
        AdvanceMcb(r);
        EXPECT_EQ(r.McbSegment, c.nextSegment) << std::hex << c.segment << ":" << c.offset;
        EXPECT_EQ(r.McbOffset, c.nextOffset) << std::hex << c.segment << ":" << c.offset;
        // Advancing changes the address alone. The other fields still describe the block just left
        // until ReadMcb runs again.
        EXPECT_EQ(r.SizeParas, before.SizeParas);
        EXPECT_EQ(r.OwnerPsp, before.OwnerPsp);
    }
}

TEST_F(McbWalkTest, AWalkFollowsTheSizesAcrossA64KiBBoundary) {
    sim::SetFirstMcb(0x0253);
    // The chain is laid out with normalised segments: 0253h + 0F00h + 1 = 1154h, and 1154h + 0100h
    // + 1 = 1255h. The walk reaches the same bytes under other segment and offset pairs.
    sim::PutMcb(0x0253, 'M', 8, 0x0F00);
    sim::PutMcb(0x1154, 'M', 8, 0x0100);   // 0253:F010
    sim::PutMcb(0x1255, 'Z', 0, 0x0010);   // 1253:0020
    McbRecord r;
    InitMcbWalk(r);
    bool isLast, isRoot;
    ReadMcb(r, isLast, isRoot);
    AdvanceMcb(r);
    EXPECT_EQ(r.McbSegment, 0x0253);
    EXPECT_EQ(r.McbOffset, 0xF010);
    ReadMcb(r, isLast, isRoot);
    EXPECT_EQ(r.SizeParas, 0x0100);
    AdvanceMcb(r);
    EXPECT_EQ(r.McbSegment, 0x1253);
    EXPECT_EQ(r.McbOffset, 0x0020);
    EXPECT_EQ(LinearAddress(r.McbSegment, r.McbOffset), 0x12550u);
    ReadMcb(r, isLast, isRoot);
    EXPECT_EQ(r.BlockType, 'Z');
    EXPECT_TRUE(isLast);
}

// A chain of `count` blocks of one paragraph from 1000h on; the block at
// `rootIndex` (0-based, -1 for none) is owned by a PSP that is its own
// parent; the others by a PSP whose parent is 0.
void BuildChain(int count, int rootIndex, char lastType = 'Z') {
    sim::SetFirstMcb(0x1000);
    // Parent 0 differs from owner 0900h, so these blocks are no roots. Tests that put 0900h in
    // PrefixSeg also get a parent line that ends at once, which keeps the fallback from finding a
    // shell.
    sim::PutPsp(0x0900, 0x0000, 0);
    for (int i = 0; i < count; ++i) {
        // One paragraph of header and one of data make a stride of two, or 20h bytes in the walk's
        // offset.
        uint16_t segment = static_cast<uint16_t>(0x1000 + 2 * i);
        // The root's PSP segment is the one right behind its header, for index 2 1004h + 1 =
        // 1005h. Its parent word at offset 16h lies beyond the single paragraph, on bytes 6 and 7
        // of the next header.
        uint16_t owner = i == rootIndex ? static_cast<uint16_t>(segment + 1) : 0x0900;
        sim::PutMcb(segment, i + 1 == count ? lastType : 'M', owner, 1);
        if (i == rootIndex) sim::PutPsp(owner, owner, 0x0800);
    }
}

TEST_F(McbWalkTest, RootSearchStopsAtTheFirstBlockThatIsItsOwnersParent) {
    BuildChain(6, 2);
    PrefixSeg = 0x0900;
    McbRecord r;
    FindRootMcb(r);
    EXPECT_EQ(r.McbSegment, 0x1000);
    EXPECT_EQ(r.McbOffset, 0x0040);  // the third header, not advanced past it
    EXPECT_EQ(r.OwnerPsp, 0x1005);
    EXPECT_EQ(r.ParentPsp, 0x1005);
}

TEST_F(McbWalkTest, RootSearchGivesUpAfter101BlocksWithTheNextAddress) {
    // The root at index 120 lies beyond the limit, so the search must end without it. After 101
    // reads and 101 advances the offset is 101 * 20h = 0CA0h.
    BuildChain(150, 120);
    PrefixSeg = 0x0900;
    McbRecord r;
    FindRootMcb(r);
    // Fields of the 101st block, address of the 102nd header.
    EXPECT_EQ(r.OwnerPsp, 0x0900);
    EXPECT_EQ(r.McbSegment, 0x1000);
    EXPECT_EQ(r.McbOffset, 101 * 0x20);
}

TEST_F(McbWalkTest, RootSearchFindsTheRootAsThe101stBlock) {
    // Index 100 is the last block the limit still admits. Its offset stays at 100 * 20h = 0C80h
    // because a found root is not advanced past.
    BuildChain(150, 100);
    PrefixSeg = 0x0900;
    McbRecord r;
    FindRootMcb(r);
    EXPECT_EQ(r.McbOffset, 100 * 0x20);
    EXPECT_EQ(r.OwnerPsp, r.ParentPsp);
}

TEST_F(McbWalkTest, RootSearchEndsAtTheLastBlockWithoutReadingBehindIt) {
    // Behind the last block stands what looks like a root block.
    BuildChain(5, -1);
    // The five blocks end at 1009h, so the bait header at 100Ah is exactly where one more advance
    // would lead.
    sim::PutMcb(0x100A, 'M', 0x100B, 1);
    sim::PutPsp(0x100B, 0x100B, 0);
    PrefixSeg = 0x0900;  // its parent line ends at zero
    sim::AccessWatch& watch = sim::M().readWatch;
    watch.on = true;
    // The windows are start and length pairs of permitted reads. They leave out only the 16 bytes
    // of the header at 100Ah, so a single read there counts as a violation.
    watch.windows = {{0, sim::Linear(0x100A, 0)},
                     {sim::Linear(0x100B, 0), sim::MemorySize - 0x100B0}};
    McbRecord r;
    FindRootMcb(r);
    watch.on = false;
    EXPECT_EQ(watch.violations, 0u);
    EXPECT_EQ(r.McbSegment, 0x1000);
    EXPECT_EQ(r.McbOffset, 4 * 0x20);  // the last block, with its own address
    EXPECT_EQ(r.BlockType, 'Z');
    EXPECT_EQ(r.OwnerPsp, 0x0900);
}

TEST_F(McbWalkTest, RootSearchEndsAtADamagedHeader) {
    BuildChain(5, 4, 0x00);
    PrefixSeg = 0x0900;
    McbRecord r;
    FindRootMcb(r);
    EXPECT_EQ(r.McbOffset, 4 * 0x20);
    EXPECT_EQ(r.BlockType, 0x00);
    EXPECT_EQ(r.OwnerPsp, r.ParentPsp);  // a root found on the last block counts
}

// DOSBox: the first shell's PSP 0118h is its own parent and its MCB at
// 0117h lies below the first MCB of the chain.
void BuildDosBoxLike() {
    // None of the chain's three blocks is owned by a PSP that is its own parent, so the search
    // runs to the Z block at 0191h. From PrefixSeg the parents lead 0192h to 0118h, and the
    // shell's header is looked for one paragraph below, at 0117h.
    sim::PutMcb(0x0117, 'M', 0x0118, 0x0012, "COMMAND");
    sim::PutPsp(0x0118, 0x0118, 0x012B);
    sim::SetFirstMcb(0x016F);
    sim::PutMcb(0x016F, 'M', 8, 0x0010, "SC");
    sim::PutMcb(0x0180, 'M', 0x0192, 0x0010);   // the program's environment
    sim::PutMcb(0x0191, 'Z', 0x0192, 0x8000);   // the program
    sim::PutPsp(0x0192, 0x0118, 0x0181);
    PrefixSeg = 0x0192;
}

TEST_F(McbWalkTest, RootSearchFallsBackToTheShellFoundThroughTheParents) {
    BuildDosBoxLike();
    McbRecord r;
    FindRootMcb(r);
    EXPECT_EQ(r.McbSegment, 0x0117);
    EXPECT_EQ(r.McbOffset, 0);
    EXPECT_EQ(r.BlockType, 'M');
    EXPECT_EQ(r.OwnerPsp, 0x0118);
    EXPECT_EQ(r.ParentPsp, 0x0118);
    EXPECT_EQ(r.SizeParas, 0x0012);
    EXPECT_EQ(Name(r), std::string("COMMAND\0", 8));
}

TEST_F(McbWalkTest, RootSearchFallsBackThroughSeveralGenerations) {
    // The line is now 0192h, 0150h, 0118h. No header is built at 014Fh, so the PSP in the middle
    // is passed through by its parent word alone.
    BuildDosBoxLike();
    // The program was started by a second shell, itself a child of the first.
    sim::PutPsp(0x0150, 0x0118, 0x0160);
    sim::PutPsp(0x0192, 0x0150, 0x0181);
    McbRecord r;
    FindRootMcb(r);
    EXPECT_EQ(r.McbSegment, 0x0117);
    EXPECT_EQ(r.OwnerPsp, 0x0118);
}

// Each case breaks one condition of the fallback: the line must reach a PSP that is its own
// parent, and the header below it must have a valid type and name that PSP as owner. The circle
// 0192h, 0150h, 0192h also shows that the search must end by itself. A failed attempt has to leave
// the record of the last block intact.
TEST_F(McbWalkTest, WithoutAUsableShellBlockTheLastBlockReadStands) {
    struct Case { const char* what; void (*change)(); };
    const Case cases[] = {
        {"parent line ends at zero", [] { sim::PutPsp(0x0192, 0x0000, 0x0181); }},
        {"parent line goes round",
         [] {
             sim::PutPsp(0x0192, 0x0150, 0x0181);
             sim::PutPsp(0x0150, 0x0192, 0x0160);
         }},
        {"no header below the shell", [] { PokeByte(0x0117, McbTypeOffset, 0x00); }},
        {"header below the shell owned by another",
         [] { PokeWord(0x0117, McbOwnerOffset, McbOwnerDos); }},
    };
    for (const Case& c : cases) {
        sim::Reset();
        BuildDosBoxLike();
        c.change();
        McbRecord r;
        FindRootMcb(r);
        EXPECT_EQ(r.McbSegment, 0x016F) << c.what;
        // The address is still relative to the first MCB: 016F0h + 0220h = 01910h.
        EXPECT_EQ(r.McbOffset, 0x0220) << c.what;  // 0191h, the last block
        EXPECT_EQ(r.BlockType, 'Z') << c.what;
        EXPECT_EQ(r.OwnerPsp, 0x0192) << c.what;
    }
}

}  // namespace
