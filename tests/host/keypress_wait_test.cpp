/*
 * Runs WaitForEnter on a simulated machine with a clock, a keyboard, a screen and a speaker, and
 * checks what it shows, which keys it accepts and what it restores. Keys and Ctrl-Break are
 * scheduled at simulated times before the run starts. RunWith then starts the runtime, runs a body
 * to its exit and records a Turn at the start of each 55 ms delay, so the number of turns tells
 * when the wait ended. The rest is read from the machine afterwards: output, beeps, console log,
 * cursor and vectors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/keypress_wait.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "runtime/runtime.h"
#include "platform/sim/builders.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"
#include "runtime/text_output.h"
#include "tests/host/support.h"

namespace {

// 2 + 11 + 2 + 16 = 31 bytes. The line feed and carriage return lead to column 1 of the next row
// and the other 29 bytes are printed, which leaves the cursor in column 30.
const std::string PromptBytes = std::string("\x0A\x0D") + "Press Enter" + "\x11\xD9" +
                                " to continue... ";

// What one turn left on the machine, seen at the start of its 55 ms delay.
struct Turn {
    // RunWith fills this struct by position, so a new or moved field must be changed there too.
    uint8_t column, row;
    char lastWritten;
    size_t outputSize;
    uint32_t writeCalls;
    uint16_t shape;
    uint16_t breakVectorSegment;
    bool bufferEmpty;
    bool interruptsOn;
};

struct WaitRun {
    int exitCode;
    std::vector<Turn> turns;
};

// The BIOS keeps the keys in a ring buffer; equal head and tail mean that it is empty.
bool KeyboardBufferEmpty() {
    return PeekWord(BiosDataSegment, KeyboardHeadOffset) ==
           PeekWord(BiosDataSegment, KeyboardTailOffset);
}

// The program's start as the run sequence has it (runtime, console, output
// bound to DOS handle 1), then `body`, then the program's end.
template <typename Body>
WaitRun RunWith(Body body) {
    WaitRun run{-1, {}};
    sim::OnDelay([&run](uint16_t ms) {
        // A delay of another length is not a turn of the wait and must not be counted as one.
        if (ms != 55) return;
        const sim::Machine& m = sim::M();
        // An interrupt vector is an offset word and a segment word, so 0x1B * 4 + 2 is the segment
        // of INT 1Bh. The last character is read only if there is output.
        run.turns.push_back(Turn{m.cursorColumn, m.cursorRow,
                                 m.standardOutput.empty() ? '\0' : m.standardOutput.back(),
                                 m.standardOutput.size(), m.writeCalls, m.cursorShape,
                                 PeekWord(0, 0x1B * 4 + 2), KeyboardBufferEmpty(),
                                 m.interruptsEnabled});
    });
    RuntimeStart();
    ConsoleStart();
    BindOutput();
    // Gives the exit code whether the body returns or ends the program early, as Ctrl-Break and a
    // failed write do.
    run.exitCode = RunToExit(body);
    return run;
}

WaitRun RunWait() { return RunWith([] { WaitForEnter(); }); }

const uint8_t EnterScan = 0x1C;

void TypeEnter(uint64_t atMs) { sim::ScheduleKey(atMs, 13, EnterScan); }

// Entries of the console log that start with `prefix`.
std::vector<std::string> LogEntries(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& e : sim::M().consoleLog)
        if (e.compare(0, prefix.size(), prefix) == 0) found.push_back(e);
    return found;
}

class KeypressWaitTest : public ::testing::Test {
protected:
    // Tests that loop over cases call this again for each case. It resets the machine, so keys and
    // cursor shape have to be set after it.
    void SetUp() override {
        sim::Reset();
        sim::M().standardOutputIsDevice = true;
        sim::M().cursorColumn = 12;  // mid-line on row 5
        sim::M().cursorRow = 5;
    }
};

TEST_F(KeypressWaitTest, PromptIsOneWriteOf31BytesAndPutsTheSpinnerInColumn30) {
    TypeEnter(500);
    WaitRun run = RunWait();
    EXPECT_EQ(run.exitCode, ExitDone);
    ASSERT_EQ(PromptBytes.size(), 31u);
    EXPECT_EQ(sim::M().standardOutput.substr(0, 31), PromptBytes);
    ASSERT_FALSE(run.turns.empty());
    // The prompt has to go out in one write; character by character there would be 32 calls by
    // now.
    EXPECT_EQ(run.turns[0].writeCalls, 2u) << "prompt and first spinner character";
    EXPECT_EQ(run.turns[0].outputSize, 32u);
    for (size_t i = 0; i < run.turns.size(); ++i) {
        // The character went into column 30 and the cursor came back onto it.
        EXPECT_EQ(run.turns[i].column, 30) << "turn " << i;
        EXPECT_EQ(run.turns[i].row, 6) << "turn " << i;
        EXPECT_EQ(run.turns[i].outputSize, 32u + i) << "turn " << i;
    }
}

TEST_F(KeypressWaitTest, SpinnerStartsAtTheBackslashAndRepeatsEverySevenTurnsInEachCall) {
    TypeEnter(1000);
    TypeEnter(2000);
    // Two waits in one run show that the spinner's position is not carried over from the first
    // call to the second.
    WaitRun run = RunWith([] { WaitForEnter(); WaitForEnter(); });
    EXPECT_EQ(run.exitCode, ExitDone);
    // Enter is seen after the delay that passes its time: 1000 ms is in
    // turn 19 (19 x 55 = 1045), 2000 ms in turn 18 of the second call.
    ASSERT_EQ(run.turns.size(), 19u + 18u);
    const std::string cycle = "\\|/-\\|-";
    std::string drawn;
    for (const Turn& t : run.turns) drawn += t.lastWritten;
    std::string expected;
    for (int i = 0; i < 19; ++i) expected += cycle[i % 7];
    for (int i = 0; i < 18; ++i) expected += cycle[i % 7];
    EXPECT_EQ(drawn, expected);
    // Skips the first prompt and the 19 spinner characters of the first call.
    std::string second = sim::M().standardOutput.substr(31 + 19);
    EXPECT_EQ(second.substr(0, 31), PromptBytes);
    EXPECT_EQ(second.substr(31), expected.substr(19));
}

TEST_F(KeypressWaitTest, ClosingStepsBlankThePromptRowAndLeaveTheCursorInColumn1) {
    TypeEnter(200);
    RunWait();
    std::vector<std::string> log;
    // Interrupt switching is left out, so that counting from the end of the log meets the screen
    // steps.
    for (const std::string& e : sim::M().consoleLog)
        if (e != "cli" && e != "sti") log.push_back(e);
    std::vector<std::string> tailOfLog(log.end() - 3, log.end());
    // Last: back to column 1 of the prompt row, clear, show.
    EXPECT_EQ(tailOfLog, (std::vector<std::string>{"GotoXY 1,6", "ClearToEndOfLine",
                                                   "SetCursorShape 1543"}));
    EXPECT_TRUE(KeyboardBufferEmpty());
    // Output that follows the wait starts at the beginning of the blanked row.
    EXPECT_EQ(sim::M().cursorColumn, 1);
    EXPECT_EQ(sim::M().cursorRow, 6);
    EXPECT_TRUE(sim::M().interruptsEnabled);
}

// Bit 0x2000 of the shape hides the cursor. The wait sets it and clears it at the end: 0xC607
// becomes 0xE607 and then 0xC607 again. A cursor hidden before, 0x2607, comes out as 0x0607, so a
// normal end does not simply put the old value back.
TEST_F(KeypressWaitTest, CursorIsHiddenDuringTheWaitAndGetsItsScanLinesBack) {
    struct Case { uint16_t before, during, after; };
    const Case cases[] = {
        {0x0607, 0x2607, 0x0607},  // CGA underline
        {0x0D0E, 0x2D0E, 0x0D0E},  // MDA/EGA underline
        {0x000F, 0x200F, 0x000F},  // full block
        {0x2607, 0x2607, 0x0607},  // hidden before: shown afterwards
        {0xC607, 0xE607, 0xC607},  // other start-line bits pass through
    };
    for (const Case& c : cases) {
        SetUp();
        sim::M().cursorShape = c.before;
        TypeEnter(300);
        // The shape is checked inside the body as well, because the end of the program could
        // change it once more.
        WaitRun run = RunWith([&] {
            EXPECT_EQ(GetCursorShape(), c.before);
            WaitForEnter();
            EXPECT_EQ(sim::M().cursorShape, c.after);
        });
        EXPECT_EQ(run.exitCode, ExitDone);
        ASSERT_FALSE(run.turns.empty());
        for (const Turn& t : run.turns) EXPECT_EQ(t.shape, c.during) << std::hex << c.before;
        // The exit hook is gone once the wait returned: the program's end
        // leaves the shown cursor alone.
        EXPECT_EQ(sim::M().cursorShape, c.after) << std::hex << c.before;
    }
}

TEST_F(KeypressWaitTest, KeysTypedBeforeTheWaitAreDiscarded) {
    sim::PushBiosKey(13, EnterScan);
    sim::PushBiosKey('x', 0x2D);
    TypeEnter(600);
    WaitRun run = RunWait();
    EXPECT_EQ(run.exitCode, ExitDone);
    // Enter at 600 ms is seen after turn 11, at 605 ms. Had the early Enter counted, the run would
    // have ended long before.
    EXPECT_EQ(run.turns.size(), 11u) << "the early Enter ended the wait";
    EXPECT_TRUE(sim::M().beeps.empty()) << "the early x was read";
    // The buffer is empty when the first turn starts, interrupts on again.
    ASSERT_FALSE(run.turns.empty());
    EXPECT_TRUE(run.turns[0].bufferEmpty);
    EXPECT_TRUE(run.turns[0].interruptsOn);
}

// A key at 100 ms is read after the second delay, at 110 ms. Ctrl+J is in the list because
// character 10 must not pass for Enter. Several keys have character code 0; one beep for them
// shows that such a key is taken as a whole and not as two.
TEST_F(KeypressWaitTest, EachOtherKeyGivesExactlyOneBeepAndTheWaitGoesOn) {
    struct Case { const char* name; uint8_t ascii, scan; };
    const Case cases[] = {
        {"x", 'x', 0x2D},          {"Escape", 27, 0x01},   {"Ctrl+J (line feed)", 10, 0x24},
        {"Space", ' ', 0x39},      {"F1", 0, 0x3B},        {"cursor up", 0, 0x48},
        {"grey Delete", 0, 0x53},  {"Alt+X", 0, 0x2D},
    };
    for (const Case& c : cases) {
        SetUp();
        sim::ScheduleKey(100, c.ascii, c.scan);
        TypeEnter(1000);
        WaitRun run = RunWait();
        EXPECT_EQ(run.exitCode, ExitDone) << c.name;
        ASSERT_EQ(sim::M().beeps.size(), 1u) << c.name;
        EXPECT_EQ(sim::M().beeps[0].hertz, 2000) << c.name;
        EXPECT_EQ(sim::M().beeps[0].durationMs, 100u) << c.name;
        EXPECT_EQ(sim::M().beeps[0].startMs, 110u) << c.name << ": after turn 2's delay";
        EXPECT_GT(run.turns.size(), 2u) << c.name;
    }
}

TEST_F(KeypressWaitTest, KeysThatArriveTogetherAreTakenOnePerTurn) {
    sim::ScheduleKey(100, 'a', 0x1E);
    sim::ScheduleKey(100, 0, 0x3C);  // F2
    sim::ScheduleKey(100, 'b', 0x30);
    TypeEnter(100);
    WaitRun run = RunWait();
    EXPECT_EQ(run.exitCode, ExitDone);
    ASSERT_EQ(sim::M().beeps.size(), 3u);
    // Each beeping turn is a 55 ms delay and a 100 ms beep.
    EXPECT_EQ(sim::M().beeps[0].startMs, 110u);
    // 110 + 100 for the beep + 55 for the next delay = 265, and the same step again gives 420.
    EXPECT_EQ(sim::M().beeps[1].startMs, 265u);
    EXPECT_EQ(sim::M().beeps[2].startMs, 420u);
    EXPECT_EQ(run.turns.size(), 5u) << "three beeps, then Enter in the fifth turn";
}

// The character code decides and the scan code does not. With 300 ms the key is seen after turn 6,
// at 330 ms.
TEST_F(KeypressWaitTest, EveryKeyWithCharacterCode13EndsTheWait) {
    struct Case { const char* name; uint8_t scan; };
    const Case cases[] = {{"Enter", 0x1C}, {"keypad Enter", 0xE0}, {"Ctrl+M", 0x32}};
    for (const Case& c : cases) {
        SetUp();
        sim::ScheduleKey(300, 13, c.scan);
        WaitRun run = RunWait();
        EXPECT_EQ(run.exitCode, ExitDone) << c.name;
        EXPECT_TRUE(sim::M().beeps.empty()) << c.name;
        EXPECT_EQ(run.turns.size(), 6u) << c.name;
    }
}

// Enter is seen at 330 ms, when the three later keys are already in the buffer. They must not
// reach the code that runs after the wait.
TEST_F(KeypressWaitTest, KeysAfterTheEndingEnterAreDiscarded) {
    TypeEnter(300);
    sim::ScheduleKey(300, 'd', 0x20);
    sim::ScheduleKey(300, 0, 0x3B);
    sim::ScheduleKey(320, 'i', 0x17);
    RunWith([] {
        WaitForEnter();
        // Checked in the body, right after the wait, so the program's end cannot be what emptied
        // the buffer.
        EXPECT_TRUE(KeyboardBufferEmpty());
        EXPECT_FALSE(KeyPressed());
    });
    EXPECT_TRUE(sim::M().beeps.empty());
}

// Here the cursor gets exactly its earlier shape, so 0x2D0E stays hidden, whereas a normal end of
// the wait would show it.
TEST_F(KeypressWaitTest, CtrlBreakEndsWith255AndRestoresCursorAndVectors) {
    for (uint16_t before : {uint16_t(0x0607), uint16_t(0x2D0E)}) {
        SetUp();
        // Gives each vector a different offset and a common segment. A vector restored into the
        // wrong slot then shows, and a segment other than 0xC800 means that the vector is hooked.
        for (uint16_t v = 0; v < 256; ++v) {
            PokeWord(0, static_cast<uint16_t>(v * 4), static_cast<uint16_t>(0x0100 + v));
            PokeWord(0, static_cast<uint16_t>(v * 4 + 2), 0xC800);
        }
        const std::string vectorsBefore = sim::ReadBytes(0, 0, 0x400);
        sim::M().cursorShape = before;
        sim::ScheduleKey(100, 'q', 0x10);
        sim::ScheduleCtrlBreak(400);
        sim::ScheduleKey(410, 'z', 0x2C);
        // If the break were missed, this Enter would end the wait normally and the exit code would
        // differ.
        TypeEnter(500);
        WaitRun run = RunWait();
        EXPECT_EQ(run.exitCode, ExitBreak);
        ASSERT_FALSE(run.turns.empty());
        EXPECT_NE(run.turns.back().breakVectorSegment, 0xC800) << "INT 1Bh hooked during the wait";
        EXPECT_EQ(sim::M().cursorShape, before) << std::hex << before;
        EXPECT_EQ(sim::ReadBytes(0, 0, 0x400), vectorsBefore);
        const std::string& screen = sim::M().screen;
        ASSERT_GE(screen.size(), 4u);
        EXPECT_EQ(screen.substr(screen.size() - 4), "^C\r\n");
        EXPECT_EQ(screen.find(PromptBytes), 0u);
        EXPECT_EQ(sim::M().cursorColumn, 1);
        // The prompt is on row 6; the line end behind "^C" moves the cursor to row 7.
        EXPECT_EQ(sim::M().cursorRow, 7);
        EXPECT_TRUE(KeyboardBufferEmpty());
        EXPECT_EQ(sim::M().beeps.size(), 1u) << "only the q before the break";
        EXPECT_TRUE(LogEntries("ClearToEndOfLine").empty()) << "the closing steps did not run";
    }
}

TEST_F(KeypressWaitTest, AFailedWriteDuringTheWaitStopsWith101AndRestoresTheCursor) {
    // The prompt and three spinner characters are accepted. The fourth is written before its delay
    // starts, so the run stops with three turns, at 165 ms, long before the Enter.
    sim::M().writeFaultAfter = 31 + 3;  // the fourth spinner character fails
    TypeEnter(5000);
    WaitRun run = RunWait();
    EXPECT_EQ(run.exitCode, ExitWriteFailed);
    EXPECT_EQ(sim::M().standardError, "Runtime error 101: disk write error\r\n");
    EXPECT_EQ(run.turns.size(), 3u);
    EXPECT_EQ(sim::M().cursorShape, 0x0607);
}

TEST_F(KeypressWaitTest, RedirectedOutputGetsThePromptAndOneSpinnerCharacterPerTurn) {
    sim::M().standardOutputIsDevice = false;
    sim::ScheduleKey(200, 'n', 0x31);
    TypeEnter(600);
    WaitRun run = RunWait();
    EXPECT_EQ(run.exitCode, ExitDone);
    // Turn 4 reads the n at 220 ms, its beep lasts to 320, Enter is seen at 650.
    ASSERT_EQ(run.turns.size(), 10u);
    EXPECT_EQ(sim::M().standardOutput, PromptBytes + "\\|/-\\|-\\|/");
    // The screen, the keyboard and the speaker still act.
    EXPECT_TRUE(sim::M().screen.empty());
    EXPECT_EQ(sim::M().beeps.size(), 1u);
    // The cursor is put back after each spinner character to where the wait found it. With output
    // going to a file that is still 12,5, and this happens once in each of the ten turns.
    EXPECT_EQ(LogEntries("GotoXY 12,5").size(), 10u) << "file writes leave the cursor where it was";
    // The closing steps act on the screen even though the prompt went to the file.
    EXPECT_EQ(LogEntries("ClearToEndOfLine").size(), 1u);
    EXPECT_EQ(sim::M().cursorShape, 0x0607);
}

// A beep lasts for its whole duration before the call returns, so the second starts at 250 ms.
TEST_F(KeypressWaitTest, BeepSoundsTheToneForItsDuration) {
    RunWith([] { Beep(440, 250); Beep(2000, 100); });
    ASSERT_EQ(sim::M().beeps.size(), 2u);
    EXPECT_EQ(sim::M().beeps[0].hertz, 440);
    EXPECT_EQ(sim::M().beeps[0].durationMs, 250u);
    EXPECT_EQ(sim::M().beeps[1].startMs, 250u);
    EXPECT_EQ(sim::M().toneHertz, 0) << "tone off at the end";
}

}  // namespace
