// ARENA /D: the device drivers from the NUL header in the list of lists,
// each with its address, its type and its name or unit count, then the
// sub-blocks of DOS's system data blocks, or one line saying there are
// none.  Both walks end within their bounds on damaged memory.
#include <gtest/gtest.h>

#include <string>

#include "arena/dos_data.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/machine.h"
#include "tests/host/support.h"

namespace {

std::string Zeros(size_t count) { return std::string(count, '\0'); }

const char Heading[] =
    "\r\n"
    "DEVICE DRIVERS AND DOS SYSTEM DATA\r\n"
    "==================================\r\n"
    "Current PSP (PrefixSeg) is 041C\r\n"
    "The parent PSP segment  is 0355\r\n"
    "The environment segment is 0417\r\n"
    "\r\n"
    "Device drivers, from the NUL header in DOS's list of lists:\r\n"
    "  Address    Type       Name\r\n";
const char NoneLine[] = "\r\nNo system data block (owner 0008h, name SD) holds sub-blocks.\r\n";
const char SignOff[] = "ARENA v1.00 Written Jan 17 1996\r\n";

std::string DosDataOutput() {
    EXPECT_EQ(RunProgram(), ExitDone);
    return sim::M().standardOutput;
}

sim::LayoutOptions WithD() {
    sim::LayoutOptions o;
    o.commandTail = " /D";
    return o;
}

class DosReportTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
};

// Four drivers, two of them block devices, and DOS's system data block
// (BuildDos's first, at 0253h) holding five sub-blocks, then a paragraph
// that holds none.  A block named "SDX" is no system data block, and the
// sub-block of another SD block that would run past its end is none.
TEST_F(DosReportTest, TheWholeReportByteForByte) {
    sim::BuildDos(WithD());
    const FarPointer nul = sim::NulDevice();
    sim::PutDevice(nul.segment, nul.offset, 0x0070, 0x0100, 0x8004, "NUL");
    sim::PutDevice(0x0070, 0x0100, 0x1234, 0x0000, 0x8013, "CON");
    sim::PutDevice(0x1234, 0x0000, 0x1234, 0x0012, 0x0800, "\x03");
    sim::PutDevice(0x1234, 0x0012, 0xFFFF, 0xFFFF, 0x0800, "\x01");
    sim::PutMcb(0x0254, 'D', 0x0255, 0x0010, "HIMEM");
    sim::PutMcb(0x0265, 'F', 0x0266, 0x0002);
    sim::PutMcb(0x0268, 'B', 0x0269, 0x0020);
    sim::PutMcb(0x0289, 'L', 0x028A, 0x0008);
    sim::PutMcb(0x0292, 'S', 0x0293, 0x00C0);
    sim::PutMcb(0x0353, 'S', 0x0354, 0x0000);  // the last paragraph of the block
    const std::string expected =
        std::string(Heading) +
        "  0070:0048  character  NUL     \r\n"
        "  0070:0100  character  CON     \r\n"
        "  1234:0000  block      3 units\r\n"
        "  1234:0012  block      1 unit\r\n"
        "\r\n"
        "Sub-blocks of DOS's system data block (SD) at 0253:0000:\r\n"
        "  Type             Start         Bytes  Name\r\n"
        "  D  DEVICE=       0255:0000       256  HIMEM" + Zeros(3) + "\r\n"
        "  F  FILES=        0266:0000        32  " + Zeros(8) + "\r\n"
        "  B  BUFFERS=      0269:0000       512  " + Zeros(8) + "\r\n"
        "  L  LASTDRIVE=    028A:0000       128  " + Zeros(8) + "\r\n"
        "  S  STACKS=       0293:0000     3,072  " + Zeros(8) + "\r\n"
        "  S  STACKS=       0354:0000         0  " + Zeros(8) + "\r\n" +
        SignOff;
    EXPECT_EQ(DosDataOutput(), expected);
}

// Which blocks are searched, and where a walk of sub-blocks stops.
TEST_F(DosReportTest, OnlySoundSubBlocksOfASystemDataBlockAreShown) {
    struct Case {
        const char* what;
        std::string name;      // of BuildDos's first block, owner 8
        char type;             // of the sub-block at its start
        uint16_t paragraphs;   // the block holds 100h
        bool shown;
    };
    const Case cases[] = {
        {"a sub-block", "SD", 'X', 0x0010, true},
        {"filling the block", "SD", 'T', 0x00FF, true},
        {"running past it", "SD", 'T', 0x0100, false},
        {"no sub-block's letter", "SD", 'Z', 0x0010, false},
        {"a lower-case letter", "SD", 'd', 0x0010, false},
        {"a zero byte", "SD", 0, 0x0010, false},
        {"a block named SDX", "SDX", 'F', 0x0010, false},
        {"a block named SD with a blank", "SD  ", 'F', 0x0010, true},
        {"a block named SC", "SC", 'F', 0x0010, false},
    };
    for (const Case& c : cases) {
        sim::Reset();
        sim::BuildDos(WithD());
        sim::PutMcb(0x0253, 'M', 8, 0x0100, c.name);
        sim::PutMcb(0x0254, c.type, 0x0255, c.paragraphs);
        const std::string out = DosDataOutput();
        EXPECT_EQ(out.find("Sub-blocks of DOS's system data block (SD) at 0253:0000:") !=
                      std::string::npos,
                  c.shown)
            << c.what;
        EXPECT_EQ(out.find(NoneLine) != std::string::npos, !c.shown) << c.what;
    }
}

// The driver chain ends at a next offset of FFFFh, or after MaxDevices
// headers when it goes round.
TEST_F(DosReportTest, ADriverChainThatGoesRoundEndsAtItsBound) {
    sim::BuildDos(WithD());
    const FarPointer nul = sim::NulDevice();
    sim::PutDevice(nul.segment, nul.offset, 0x0070, 0x0100, 0x8004, "NUL");
    sim::PutDevice(0x0070, 0x0100, nul.segment, nul.offset, 0x8013, "CON");
    const std::string out = DosDataOutput();
    size_t lines = 0;
    for (size_t at = out.find("  0070:"); at != std::string::npos; at = out.find("  0070:", at + 1))
        ++lines;
    EXPECT_EQ(lines, MaxDevices);
    EXPECT_NE(out.find("  0070:0100  character  CON     \r\n"
                       "The chain goes on past 100 drivers: no more are listed.\r\n"),
              std::string::npos)
        << out;
}

}  // namespace
