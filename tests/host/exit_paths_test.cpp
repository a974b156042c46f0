// Every way out of a whole run: the normal end (0), a block DOS will not
// take back (7), a failed write at any point of the output (101) and
// Ctrl-Break in the keypress wait (255).  Each must leave the vector
// table, the cursor shape and the PSP's environment word as they were,
// and give back the environment copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "front/front.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/swap.h"
#include "platform/sim/builders.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"
#include "runtime/runtime.h"
#include "tests/host/support.h"

namespace {

struct Fault {
    bool device = false;       // standard output is the console, not a file
    int64_t writeAfter = -1;   // bytes accepted before a write fails
    bool shortWrite = false;
    bool refuseFree = false;
    bool ctrlBreak = false;
};

struct Exit {
    int code = -1;
    bool copyHeld = false;     // the run ended while the copy was allocated
    std::string output;
    std::string error;
};

class ExitPathsTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }

    // A run with arguments (or without) on a classic layout.
    Exit Run(const Fault& fault, const std::string& tail = " NAME some value") {
        sim::Reset();
        sim::LayoutOptions options;
        options.commandTail = tail;
        layout = sim::BuildDos(options);
        sim::Machine& m = sim::M();
        m.standardOutputIsDevice = fault.device;
        m.writeFaultAfter = fault.writeAfter;
        m.writeFaultIsShort = fault.shortWrite;
        m.failFree = fault.refuseFree;
        m.cursorShape = 0x0B0C;
        if (fault.ctrlBreak) sim::ScheduleCtrlBreak(300);
        else sim::ScheduleKey(300, '\r', 0x1C);
        m.child = [](const sim::ExecCall&) -> int16_t { return 0; };

        vectors = sim::ReadBytes(0, 0, 0x400);
        largestFree = LargestFree();
        Exit exit;
        exit.code = RunProgram();
        exit.copyHeld = !m.allocations.empty() && m.execCalls.empty();
        exit.output = m.standardOutput;
        exit.error = m.standardError;
        return exit;
    }


    // What every way out must leave behind.
    void ExpectRestored(const Exit& exit, const std::string& what) {
        sim::Machine& m = sim::M();
        EXPECT_GT(m.hookedVectorWrites, 0u) << what;
        EXPECT_EQ(sim::ReadBytes(0, 0, 0x400), vectors) << what << ": exit " << exit.code;
        EXPECT_EQ(m.cursorShape, 0x0B0C) << what << ": exit " << exit.code;
        EXPECT_EQ(PeekWord(layout.programPsp, PspEnvironmentOffset), layout.programEnvironment)
            << what << ": exit " << exit.code;
        for (const sim::Allocation& block : m.allocations) {
            if (exit.code == ExitFreeFailed) {
                EXPECT_NE(std::find(m.releases.begin(), m.releases.end(), block.segment),
                          m.releases.end())
                    << what << ": the release of " << block.segment << " was never asked for";
            } else {
                EXPECT_TRUE(block.released)
                    << what << ": exit " << exit.code << " kept " << block.segment;
            }
        }
        if (exit.code != ExitFreeFailed) {
            EXPECT_EQ(LargestFree(), largestFree) << what << ": exit " << exit.code;
        }
    }

    sim::Layout layout;
    std::string vectors;
    uint16_t largestFree = 0;
};

TEST_F(ExitPathsTest, NormalEndRefusedReleaseAndCtrlBreak) {
    const std::string signOff = "ARENA v1.00 Written Jan 17 1996\r\n";
    const Exit normal = Run(Fault{});
    EXPECT_EQ(normal.code, ExitDone);
    EXPECT_EQ(normal.output.substr(normal.output.size() - signOff.size()), signOff);
    ExpectRestored(normal, "normal end");

    Fault refuse;
    refuse.refuseFree = true;
    const Exit refused = Run(refuse);
    const std::string message = "\a*** Memory deallocation problem. Aborting....\r\n";
    EXPECT_EQ(refused.code, ExitFreeFailed);
    EXPECT_EQ(refused.output.substr(refused.output.size() - message.size()), message);
    ExpectRestored(refused, "release refused");

    Fault ctrlBreak;
    ctrlBreak.ctrlBreak = true;
    const Exit broken = Run(ctrlBreak);
    EXPECT_EQ(broken.code, ExitBreak);
    EXPECT_NE(broken.output.find(" to continue... "), std::string::npos);
    EXPECT_EQ(broken.output.find("DOS Shell"), std::string::npos);
    EXPECT_EQ(sim::M().screen.substr(sim::M().screen.size() - 4), "^C\r\n");
    ExpectRestored(broken, "Ctrl-Break in the wait");
}

// A failed or short write at every byte of the output, to a file (written
// in pieces of 512 bytes) and to the console (each write at once).
TEST_F(ExitPathsTest, AFailedWriteAnywhereEndsWith101AndRestoresEverything) {
    for (bool device : {false, true}) {
        for (const char* tail : {"", " NAME some value"}) {
            Fault clean;
            clean.device = device;
            const Exit whole = Run(clean, tail);
            ASSERT_EQ(whole.code, ExitDone);
            int copyHeld = 0;
            for (int64_t after = 0; after < static_cast<int64_t>(whole.output.size()); ++after) {
                Fault fault;
                fault.device = device;
                fault.writeAfter = after;
                fault.shortWrite = after % 2 == 1;
                const std::string what = std::string(device ? "console" : "file") +
                                         (*tail ? ", environment mode" : ", chain mode") +
                                         ", write fails after " + std::to_string(after) + " bytes";
                const Exit exit = Run(fault, tail);
                ASSERT_EQ(exit.code, ExitWriteFailed) << what;
                EXPECT_EQ(exit.error, "Runtime error 101: disk write error\r\n") << what;
                EXPECT_EQ(exit.output, whole.output.substr(0, exit.output.size())) << what;
                ExpectRestored(exit, what);
                copyHeld += exit.copyHeld;
            }
            // On the console the banner is written while the copy is held.
            if (device && *tail) {
                EXPECT_GT(copyHeld, 0);
            }
        }
    }
}

// The exit hooks still pushed while the shell runs are the steps that the
// resident part's way out takes in their place when ARENA cannot come
// back; the cursor's hook lives only during the wait.
TEST(ExitStepTest, TheHooksPushedAtTheShellsExecAreStepsTheResidentWayOutTakes) {
    sim::Reset();
    sim::LayoutOptions options;
    options.commandTail = " NAME some value";
    sim::BuildDos(options);
    sim::ScheduleKey(300, '\r', 0x1C);
    std::vector<std::vector<ExitStep>> duringWait;
    sim::OnDelay([&duringWait](uint16_t) { duringWait.push_back(sim::M().exitSteps); });
    std::vector<ExitStep> atExec;
    sim::M().child = [&atExec](const sim::ExecCall& call) -> int16_t {
        atExec = call.exitSteps;
        return 0;
    };
    ASSERT_EQ(RunProgram(), ExitDone);
    ASSERT_FALSE(duringWait.empty());
    for (const std::vector<ExitStep>& steps : duringWait)
        EXPECT_EQ(steps, (std::vector<ExitStep>{ExitStep::Output, ExitStep::Cursor}));
    EXPECT_EQ(sim::M().execCalls.size(), 1u);
    EXPECT_EQ(atExec, (std::vector<ExitStep>{ExitStep::Output, ExitStep::EnvironmentCopy}));
    for (ExitStep step : atExec) EXPECT_TRUE(FatalMirrors(step));
    EXPECT_TRUE(sim::M().exitSteps.empty()) << "Halt runs and pops every hook";
}

// A hook of a step the resident part does not know, pushed while a child
// runs, fails the exec.
TEST(ExitStepDeathTest, AnExecWithAHookTheResidentWayOutLacksFails) {
    const auto execWith = [](ExitStep step) {
        sim::Reset();
        sim::BuildDos();
        sim::M().child = [](const sim::ExecCall&) -> int16_t { return 0; };
        PushExitHook(step, [] {});
        const char path[ExecPathBytes] = "C:\\COMMAND.COM";
        const uint8_t tail[ExecTailBytes] = {0, '\r'};
        SwapExec(path, tail, 0, false, SwapMedium::None, 0, 0);
        std::exit(0);
    };
    EXPECT_EXIT(execWith(ExitStep::EnvironmentCopy), ::testing::ExitedWithCode(0), "");
    EXPECT_DEATH(execWith(static_cast<ExitStep>(0x80)), "FatalMirrors");
}

}  // namespace
