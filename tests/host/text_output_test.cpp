/*
 * Exercises the text output routines against the simulated machine: number layout, line ends,
 * buffering, and what a failed write does to the exit code. Most tests hand a body to
 * RunWithRuntime, which starts the runtime, binds output, runs the body and flushes, then check
 * what the machine recorded. Machine settings, such as device or file output and write faults,
 * have to be made after sim::Reset and before that call.
 */
#include <gtest/gtest.h>

#include "runtime/runtime.h"
#include "platform/sim/machine.h"
#include "runtime/text_output.h"
#include "tests/host/support.h"

namespace {

// Runs `body` after a fresh runtime start with output bound, and gives the
// exit code (-1 when the body returned without halting).
template <typename Body>
int RunWithRuntime(Body body) {
    RuntimeStart();
    BindOutput();
    // The flush runs inside HaltCode, so a write error that shows up only there still comes back
    // as an exit code.
    return HaltCode([&body] {
        body();
        FlushOutput();
    });
}

class TextOutputTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
};

TEST_F(TextOutputTest, IntegersAreRightAlignedInTheirWidth) {
    struct Case { int32_t value; uint8_t width; const char* text; };
    // The width is a minimum: 7 in width 3 gets two blanks, while 1000 keeps its four digits. The
    // lowest int32_t is spelled as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {0, 0, "0"},        {7, 3, "  7"},      {42, 3, " 42"},
        {999, 3, "999"},    {1000, 3, "1000"},  {-1, 0, "-1"},
        {1048560, 0, "1048560"}, {-2147483647 - 1, 0, "-2147483648"},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, so each case needs its own reset, or the outputs
        // would add up.
        sim::Reset();
        RunWithRuntime([&] { WriteInt(c.value, c.width); });
        EXPECT_EQ(sim::M().standardOutput, c.text) << c.value << " width " << int(c.width);
    }
}

TEST_F(TextOutputTest, LinesEndInCarriageReturnLineFeed) {
    RunWithRuntime([] { WriteLiteral("A"); WriteLineEnd(); WriteChar('B'); });
    EXPECT_EQ(sim::M().standardOutput, "A\r\nB");
}

TEST_F(TextOutputTest, FileOutputIsBufferedInWritesOf512Bytes) {
    sim::M().standardOutputIsDevice = false;
    RunWithRuntime([] { for (int i = 0; i < 1100; ++i) WriteChar('x'); });
    EXPECT_EQ(sim::M().standardOutput.size(), 1100u);
    EXPECT_EQ(sim::M().writeCalls, 3u);  // 512 + 512 + 76
}

TEST_F(TextOutputTest, DeviceOutputGoesOutAtEachWrite) {
    sim::M().standardOutputIsDevice = true;
    RunWithRuntime([] {
        WriteLiteral("Press");
        // Checked inside the body, before the closing FlushOutput could hide text that was still
        // held back.
        EXPECT_EQ(sim::M().standardOutput, "Press");
        WriteChar('!');
        EXPECT_EQ(sim::M().standardOutput, "Press!");
    });
}

TEST_F(TextOutputTest, FailedOrShortWriteEndsWithRuntimeError101) {
    for (bool shortWrite : {false, true}) {
        sim::Reset();
        // 600 lies between the end of the first buffer (512) and that of the second (1024), so the
        // second write is the one that fails.
        sim::M().writeFaultAfter = 600;
        sim::M().writeFaultIsShort = shortWrite;
        int code = RunWithRuntime([] { for (int i = 0; i < 2000; ++i) WriteChar('x'); });
        EXPECT_EQ(code, ExitWriteFailed) << (shortWrite ? "short" : "error");
        EXPECT_EQ(sim::M().standardError, "Runtime error 101: disk write error\r\n");
        // Only the first buffer got out; nothing after the failure.
        EXPECT_LE(sim::M().standardOutput.size(), 600u);
    }
}

TEST_F(TextOutputTest, AFailureWhileFlushingAtExitIsReportedToo) {
    sim::M().writeFaultAfter = 0;
    // Halt does not return, so the flush in RunWithRuntime is not reached; the write error must
    // replace the requested code 0.
    int code = RunWithRuntime([] { WriteLiteral("lost"); Halt(0); });
    EXPECT_EQ(code, ExitWriteFailed);
    EXPECT_EQ(sim::M().standardError, "Runtime error 101: disk write error\r\n");
}

}  // namespace
