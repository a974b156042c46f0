// The switches of the first argument: the help aliases, the reports of /C,
// /D and /P in any order and case, and a switch that is none, which writes
// one line, changes nothing and ends with exit code 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/texts.h"
#include "platform/dos_layout.h"
#include "platform/sim/builders.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"
#include "tests/host/support.h"

namespace {

struct SwitchRun {
    int code;
    std::string out;
    std::string screen;
    size_t shells;
    bool memoryKept;  // all of memory as it was at the start
};

SwitchRun RunWith(const std::string& tail) {
    sim::Reset();
    sim::LayoutOptions o;
    o.commandTail = tail;
    sim::BuildDos(o);
    const std::vector<uint8_t> before = sim::M().memory;
    sim::ScheduleKey(1000, '\r', 0x1C);
    sim::M().child = [](const sim::ExecCall&) { return int16_t{0}; };
    SwitchRun run;
    run.code = RunProgram();
    run.out = sim::M().standardOutput;
    run.screen = sim::M().screen;
    run.shells = sim::M().execCalls.size();
    run.memoryKept = sim::M().memory == before;
    return run;
}

const std::string SignOff = "ARENA v1.00 Written Jan 17 1996\r\n";

TEST(SwitchesTest, HelpUnderEachAliasWritesTheUsageTextAlone) {
    for (const char* tail : {" /?", " /h", " /H", " -?", " /H NAME value", " /c/h", " /P /?"}) {
        const SwitchRun run = RunWith(tail);
        EXPECT_EQ(run.code, ExitDone) << tail;
        EXPECT_EQ(run.out, UsageText) << tail;
        EXPECT_EQ(run.shells, 0u) << tail;
        EXPECT_TRUE(run.memoryKept) << tail;
    }
}

TEST(SwitchesTest, ASwitchThatIsNoneIsNamedInOneLineAndChangesNothing) {
    const std::string sixty(60, 'L');
    struct Case {
        std::string tail;
        std::string named;
    };
    const Case cases[] = {
        {" /X", "/X"},
        {" /x", "/x"},
        {" /?x", "/?x"},
        {" //?", "/"},
        {" /", "/"},
        {" /CD", "/CD"},
        {" /c/x", "/x"},
        {" /C NAME", "NAME"},
        {" /C /P /Q", "/Q"},
        {" /C X/P", "X"},
        {" /" + sixty, "/" + sixty.substr(0, 44) + "..."},
    };
    for (const Case& c : cases) {
        const SwitchRun run = RunWith(c.tail);
        EXPECT_EQ(run.code, ExitUnknownSwitch) << c.tail;
        EXPECT_EQ(run.out, "Unknown switch " + c.named + "; try ARENA /?\r\n") << c.tail;
        EXPECT_LE(run.out.size() - 2, 79u) << c.tail;
        EXPECT_EQ(run.shells, 0u) << c.tail;
        EXPECT_TRUE(run.memoryKept) << c.tail;
    }
}

TEST(SwitchesTest, EachReportUnderItsTitleInAnyOrderAndCase) {
    const std::string programs = "\r\nPROGRAMS IN MEMORY\r\n==================\r\n";
    const std::string dos =
        "\r\nDEVICE DRIVERS AND DOS SYSTEM DATA\r\n==================================\r\n";
    const std::string psp = "Current PSP (PrefixSeg) is 041C\r\n";
    struct Case {
        const char* tail;
        std::vector<std::string> parts;  // in this order
    };
    const Case cases[] = {
        {" /C", {programs, psp, "Owner        Name", "Conventional", SignOff}},
        {" /c", {programs, psp, "Owner        Name", SignOff}},
        {" /D", {dos, psp, "Device drivers", "No system data block", SignOff}},
        {" /C/D", {programs, psp, "Conventional", dos, "Device drivers", SignOff}},
        {" /d /c", {programs, psp, "Conventional", dos, "Device drivers", SignOff}},
        {" /C /P", {programs, psp, "Conventional", SignOff}},
    };
    for (const Case& c : cases) {
        const SwitchRun run = RunWith(c.tail);
        EXPECT_EQ(run.code, ExitDone) << c.tail;
        EXPECT_EQ(run.shells, 0u) << c.tail;
        EXPECT_TRUE(run.memoryKept) << c.tail;
        size_t at = 0;
        for (const std::string& part : c.parts) {
            const size_t found = run.out.find(part, at);
            EXPECT_NE(found, std::string::npos) << c.tail << ": " << part;
            if (found != std::string::npos) at = found + part.size();
        }
        EXPECT_EQ(at, run.out.size()) << c.tail << ": ends with the sign-off";
        // The PSP lines once, with /C and /D together too.
        EXPECT_EQ(run.out.find(psp), run.out.rfind(psp)) << c.tail;
    }
}

// The reports go through the standard output text file: a write that
// fails, or comes up short, anywhere in them ends the run with runtime
// error 101 and what was written before it.
TEST(SwitchesTest, AFailedWriteEndsAReportWithRuntimeError101) {
    for (const char* tail : {" /C", " /D", " /C /D", " /X"}) {
        const std::string whole = RunWith(tail).out;
        for (const bool isShort : {false, true}) {
            for (const size_t after : {size_t{0}, size_t{20}, whole.size() / 2, whole.size() - 1}) {
                sim::Reset();
                sim::LayoutOptions o;
                o.commandTail = tail;
                sim::BuildDos(o);
                sim::M().writeFaultAfter = static_cast<int64_t>(after);
                sim::M().writeFaultIsShort = isShort;
                EXPECT_EQ(RunProgram(), ExitWriteFailed) << tail << " " << after;
                EXPECT_EQ(sim::M().standardError, "Runtime error 101: disk write error\r\n");
                const std::string& out = sim::M().standardOutput;
                EXPECT_LE(out.size(), after) << tail;
                EXPECT_EQ(whole.compare(0, out.size(), out), 0) << tail << " " << after;
            }
        }
    }
}

// /P alone is the chain report; redirected, nothing pauses, so it is the
// report of a run without arguments byte for byte.
TEST(SwitchesTest, PAloneIsTheChainReport) {
    const SwitchRun plain = RunWith("");
    for (const char* tail : {" /P", " /p", " /P/P"}) {
        const SwitchRun run = RunWith(tail);
        EXPECT_EQ(run.code, ExitDone) << tail;
        EXPECT_EQ(run.out, plain.out) << tail;
    }
}

}  // namespace
