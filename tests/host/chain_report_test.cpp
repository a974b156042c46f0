/*
 * Builds chains of DOS memory control blocks in simulated memory, runs the program over them and
 * checks the report it writes to standard output. The fixture resets the simulated machine before
 * each test; a test then lays out its memory, in most cases by naming the first header's segment
 * and putting headers where the walk should find them. A header at segment S with a size of N
 * paragraphs leads to the next one at S + 1 + N, so the sizes and segments of a chain must agree.
 * The cases run from the full text to chains that reach one mebibyte, redirected output and
 * failing writes.
 */
#include <gtest/gtest.h>

#include <string>

#include "front/front.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/machine.h"
#include "tests/host/support.h"

namespace {


// The explicit length keeps zero bytes inside the text. A std::string built from the pointer alone
// would stop at the first zero, and the eight-byte owner names hold several.
std::string Bytes(const char* text, size_t length) { return std::string(text, length); }

class ChainReportTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
};

// Four blocks across a 64 KiB boundary: DOS, the shell (its own parent),
// a free block of no paragraphs and a damaged header owned by the program.
void BuildChainOfFour() {
    // The sizes below link the headers exactly: 0253h + 1 + 0F00h = 1154h, then 1154h + 1 + 0100h
    // = 1255h, and the empty block there puts the next header at 1256h. From 0253h to 1255h is
    // 10020h bytes, too much for a 16-bit offset, so the report carries 1000h into the segment and
    // shows 1253:0020.
    sim::SetFirstMcb(0x0253);
    sim::PutMcb(0x0253, 'M', 8, 0x0F00, "SD");
    sim::PutMcb(0x1154, 'M', 0x1155, 0x0100, "COMMAND");   // 0253:F010
    sim::PutMcb(0x1255, 'M', 0, 0x0000);                    // 1253:0020
    // The largest possible size tests the byte count beyond 16 bits: FFFFh paragraphs times 16 is
    // 1048560 bytes.
    sim::PutMcb(0x1256, 0x00, 0x2000, 0xFFFF, Bytes("AB\x01\0\0\0\0\x7F", 8));  // 1253:0030
    // The report takes a block's parent and environment from its owner's PSP, so the owners 1155h
    // and 2000h both need one here.
    sim::PutPsp(0x1155, 0x1155, 0x1200);
    sim::PutEnvironment(0x1200, {"COMSPEC=C:\\COMMAND.COM"});
    sim::PutPsp(0x2000, 0x1155, 0x1F00);
    sim::PutEnvironment(0x1F00, {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"}, "C:\\ARENA.COM");
    // The parent and environment words that free and DOS blocks show.
    PokeWord(0x0000, PspParentOffset, 0x0F16);
    PokeWord(0x0000, PspEnvironmentOffset, 0x0F2C);
    PokeWord(0x0008, PspParentOffset, 0x0816);
    PokeWord(0x0008, PspEnvironmentOffset, 0x082C);
    // The heading prints PrefixSeg and then the parent and environment of that PSP, so it must
    // name the one put at 2000h above.
    PrefixSeg = 0x2000;
}

TEST_F(ChainReportTest, TheWholeReportByteForByte) {
    BuildChainOfFour();
    EXPECT_EQ(RunProgram(), ExitDone);
    // Owner names come out as all eight raw bytes, with zeros and control bytes kept. Bytes
    // supplies the part that a plain literal would lose, such as the six zeros after SD.
    const std::string expected =
        "\r\n"
        "WALK MEMORY CONTROL BLOCK CHAIN\r\n"
        "===============================\r\n"
        "Current PSP (PrefixSeg) is 2000\r\n"
        "The parent PSP segment  is 1155\r\n"
        "The environment segment is 1F00\r\n"
        "\r\n"
        "MCB Block #  1: Address 0253:0000   Absolute: 00002530\r\n"
        "   Block Type    : 4D   (M)\r\n"
        "   PSP of Owner  : 0008 (DOS)  Owner: SD" + Bytes("\0\0\0\0\0\0", 6) + "\r\n"
        "   PSP PARENT_ID : 0816\r\n"
        "   ENVSEG        : 082C\r\n"
        "   Size of MCB   : 0F00 paragraphs (61440 bytes).\r\n"
        "\r\n"
        "MCB Block #  2: Address 0253:F010   Absolute: 00011540\r\n"
        "   Block Type    : 4D   (M)\r\n"
        "   PSP of Owner  : 1155        Owner: COMMAND" + Bytes("\0", 1) + "\r\n"
        "   PSP PARENT_ID : 1155\r\n"
        "   ENVSEG        : 1200\r\n"
        "   Size of MCB   : 0100 paragraphs (4096 bytes).\r\n"
        "\r\n"
        "MCB Block #  3: Address 1253:0020   Absolute: 00012550\r\n"
        "   Block Type    : 4D   (M)\r\n"
        "   PSP of Owner  : 0000 (free) Owner: " + Bytes("\0\0\0\0\0\0\0\0", 8) + "\r\n"
        "   PSP PARENT_ID : 0F16\r\n"
        "   ENVSEG        : 0F2C\r\n"
        "   Size of MCB   : 0000 paragraphs (0 bytes).\r\n"
        "\r\n"
        "MCB Block #  4: Address 1253:0030   Absolute: 00012560\r\n"
        "   Block Type    : 00   (ERROR)\r\n"
        "   PSP of Owner  : 2000        Owner: AB" + Bytes("\x01\0\0\0\0\x7F", 6) + "\r\n"
        "   PSP PARENT_ID : 1155\r\n"
        "   ENVSEG        : 1F00\r\n"
        "   Size of MCB   : FFFF paragraphs (1048560 bytes).\r\n"
        "\r\n"
        "The last MCB in the chain is at 1253:0030.\r\n"
        "ARENA v1.00 Written Jan 17 1996\r\n";
    EXPECT_EQ(sim::M().standardOutput, expected);
}

TEST_F(ChainReportTest, AChainOfOneLastBlock) {
    sim::BuildDos();
    // This comes after BuildDos so that the walk starts at the lone header and not in the chain
    // BuildDos laid out.
    sim::SetFirstMcb(0x9FFF);
    sim::PutMcb(0x9FFF, 'Z', 0, 0);
    EXPECT_EQ(RunProgram(), ExitDone);
    const std::string& out = sim::M().standardOutput;
    EXPECT_EQ(out.find("MCB Block #  2"), std::string::npos);
    EXPECT_NE(out.find("\r\n\r\nMCB Block #  1: Address 9FFF:0000   Absolute: 0009FFF0\r\n"
                       "   Block Type    : 5A   (Z)\r\n"),
              std::string::npos);
    EXPECT_NE(out.find("\r\nThe last MCB in the chain is at 9FFF:0000.\r\nARENA v1.00"),
              std::string::npos);
}

// Some lines of the report, by their first characters.
std::string LineStartingWith(const std::string& out, const std::string& head, size_t from = 0) {
    // Searching for the line break together with the head ties the match to the start of a line;
    // the very first bytes of the output therefore cannot match. If no line break follows, end is
    // npos and the huge count makes substr return the rest of the output.
    size_t at = out.find("\r\n" + head, from);
    if (at == std::string::npos) return "";
    size_t end = out.find("\r\n", at + 2);
    return out.substr(at + 2, end - at - 2);
}

TEST_F(ChainReportTest, AWalkThatNeverEndsStopsBelowOneMebibyte) {
    // Headers of no paragraphs in every paragraph from 7000h up, none of
    // them the last: 36,864 blocks, the last header at linear FFFF0h.
    sim::BuildDos();
    sim::SetFirstMcb(0x7000);
    // A 16-bit counter would wrap from FFFFh to 0 and never leave the loop. Block n has its header
    // at linear 70000h + (n - 1) * 10h, so block 1000 is at 73E70h.
    for (uint32_t segment = 0x7000; segment <= 0xFFFF; ++segment)
        sim::PutMcb(static_cast<uint16_t>(segment), 'M', 8, 0);
    EXPECT_EQ(RunProgram(), ExitDone);
    const std::string& out = sim::M().standardOutput;
    EXPECT_EQ(LineStartingWith(out, "MCB Block #  9:"),
              "MCB Block #  9: Address 7000:0080   Absolute: 00070080");
    EXPECT_EQ(LineStartingWith(out, "MCB Block # 10:"),
              "MCB Block # 10: Address 7000:0090   Absolute: 00070090");
    EXPECT_EQ(LineStartingWith(out, "MCB Block #100:"),
              "MCB Block #100: Address 7000:0630   Absolute: 00070630");
    EXPECT_EQ(LineStartingWith(out, "MCB Block #1000:"),
              "MCB Block #1000: Address 7000:3E70   Absolute: 00073E70");
    // This header lies 10000h bytes above the first one, so the offset is back at 0 and the
    // segment has gone from 7000h to 8000h.
    EXPECT_EQ(LineStartingWith(out, "MCB Block #4097:"),
              "MCB Block #4097: Address 8000:0000   Absolute: 00080000");
    EXPECT_EQ(LineStartingWith(out, "MCB Block #32768:"),
              "MCB Block #32768: Address E000:FFF0   Absolute: 000EFFF0");
    EXPECT_EQ(LineStartingWith(out, "MCB Block #36864:"),
              "MCB Block #36864: Address F000:FFF0   Absolute: 000FFFF0");
    EXPECT_EQ(LineStartingWith(out, "MCB Block #36865:"), "");
    EXPECT_NE(out.find("\r\nThe last MCB in the chain is at F000:FFF0.\r\nARENA v1.00"),
              std::string::npos);
}

TEST_F(ChainReportTest, ABlockReachingPastOneMebibyteEndsTheWalk) {
    sim::BuildDos();
    sim::SetFirstMcb(0x9FFF);
    // 9FFFh + 1 + 6000h is 10000h, which a 16-bit segment would wrap to 0, so the limit has to be
    // checked on the wider sum.
    sim::PutMcb(0x9FFF, 'M', 0, 0x6000);  // the next header would be at linear 100000h
    EXPECT_EQ(RunProgram(), ExitDone);
    const std::string& out = sim::M().standardOutput;
    EXPECT_EQ(LineStartingWith(out, "MCB Block #  2"), "");
    EXPECT_NE(out.find("\r\nThe last MCB in the chain is at 9FFF:0000.\r\n"), std::string::npos);
}

TEST_F(ChainReportTest, ABlockEndingJustBelowOneMebibyteIsFollowed) {
    sim::BuildDos();
    sim::SetFirstMcb(0x9FFF);
    sim::PutMcb(0x9FFF, 'M', 0, 0x5FFF);  // next header at FFFF0h, the last paragraph
    sim::PutMcb(0xFFFF, 'Z', 0, 0);
    EXPECT_EQ(RunProgram(), ExitDone);
    EXPECT_NE(sim::M().standardOutput.find("\r\nThe last MCB in the chain is at FFFF:0000.\r\n"),
              std::string::npos);
}

TEST_F(ChainReportTest, RedirectedOutputHoldsEverythingAndNothingReachesTheScreen) {
    sim::M().standardOutputIsDevice = false;
    sim::BuildDos();
    EXPECT_EQ(RunProgram(), ExitDone);
    const std::string& out = sim::M().standardOutput;
    EXPECT_EQ(out.substr(0, 35), "\r\nWALK MEMORY CONTROL BLOCK CHAIN\r\n");
    EXPECT_NE(out.find("MCB Block #  5:"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 33), "ARENA v1.00 Written Jan 17 1996\r\n");
    EXPECT_EQ(sim::M().screen, "");
}

TEST_F(ChainReportTest, AFailedWriteDuringTheReportEndsWithRuntimeError101) {
    for (bool shortWrite : {false, true}) {
        // SetUp runs once for the test and not for each pass, so the loop resets the machine
        // itself.
        sim::Reset();
        sim::BuildDos();
        sim::M().standardOutputIsDevice = true;  // every write goes out at once
        // The whole report is longer than 700 bytes, so the fault falls inside it, and the missing
        // sign-off shows that the program stopped there.
        sim::M().writeFaultAfter = 700;
        sim::M().writeFaultIsShort = shortWrite;
        EXPECT_EQ(RunProgram(), ExitWriteFailed);
        EXPECT_EQ(sim::M().standardError, "Runtime error 101: disk write error\r\n");
        EXPECT_LE(sim::M().standardOutput.size(), 700u);
        EXPECT_EQ(sim::M().standardOutput.find("ARENA v1.00"), std::string::npos);
    }
}

}  // namespace
