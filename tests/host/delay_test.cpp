// Delay on three BIOSes: one whose INT 15h AH=86h waits and clears the
// carry, one that waits the full time but sets the carry all the same, and
// one that sets the carry at once without waiting.  Whatever the BIOS
// says, the wait lasts the time asked for, and no more than the BIOS
// clock's 55 ms ticks make it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "front/keypress_wait.h"
#include "platform/console.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"
#include "runtime/runtime.h"
#include "runtime/text_output.h"
#include "tests/host/support.h"

namespace {

using Kind = sim::BiosWaitKind;

const char* Name(Kind kind) {
    switch (kind) {
    case Kind::Waits: return "waits";
    case Kind::WaitsWithCarry: return "waits, carry set";
    case Kind::CarryAtOnce: return "carry set at once";
    }
    return "";
}

const Kind Kinds[] = {Kind::Waits, Kind::WaitsWithCarry, Kind::CarryAtOnce};

TEST(DelayTest, EachBiosGivesTheTimeAskedForAndNoMoreThanTheTicksNeed) {
    // Starting clocks spread over one tick, so that the tick changes fall
    // early and late in the wait.
    const uint64_t starts[] = {1000, 1001, 1010, 1020, 1030, 1040, 1050, 1054};
    for (Kind kind : Kinds) {
        for (uint16_t ms : {uint16_t{55}, uint16_t{100}, uint16_t{250}}) {
            const uint32_t ticks = (ms + 54u) / 55u;
            for (uint64_t start : starts) {
                sim::Reset();
                sim::SetBiosWait(kind);
                sim::M().clockMs = start;
                Delay(ms);
                const uint64_t end = sim::M().clockMs;
                const uint64_t elapsed = end - start;
                const uint32_t passed = sim::TicksAt(end) - sim::TicksAt(start);
                const std::string what = std::string(Name(kind)) + ", " + std::to_string(ms) +
                                         " ms from " + std::to_string(start);
                if (kind == Kind::Waits) {
                    EXPECT_EQ(elapsed, ms) << what;
                    continue;
                }
                if (kind == Kind::WaitsWithCarry) {
                    EXPECT_GE(elapsed, ms) << what;
                }
                EXPECT_GE(passed, ticks) << what;
                EXPECT_LE(elapsed, std::max<uint64_t>(ms, ticks * 55u)) << what;
                // Past the BIOS's own wait it stops at the tick that completes
                // the count, not at a later one.
                if (elapsed > ms || kind == Kind::CarryAtOnce) {
                    EXPECT_LT(sim::TicksAt(end - 1) - sim::TicksAt(start), ticks) << what;
                }
            }
        }
    }
}

TEST(DelayTest, AWaitThatSaysItFailedAddsNothingToA55MsTurn) {
    // A 55 ms wait always spans a tick change of the 54.9 ms BIOS clock.
    for (uint64_t start = 0; start < 120; ++start) {
        sim::Reset();
        sim::SetBiosWait(Kind::WaitsWithCarry);
        sim::M().clockMs = start;
        Delay(55);
        EXPECT_EQ(sim::M().clockMs, start + 55) << start;
    }
}

struct WaitRun {
    size_t turns = 0;
    std::vector<sim::BeepRecord> beeps;
};

// The keypress wait with one other key at 300 ms and Enter at 2 s.
WaitRun RunKeypressWait(Kind kind) {
    sim::Reset();
    sim::SetBiosWait(kind);
    sim::ScheduleKey(300, 'x', 0x2D);
    sim::ScheduleKey(2000, 13, 0x1C);
    RuntimeStart();
    ConsoleStart();
    BindOutput();
    RunToExit([] { WaitForEnter(); });
    WaitRun run;
    run.turns = static_cast<size_t>(
        std::count(sim::M().consoleLog.begin(), sim::M().consoleLog.end(), "Delay 55"));
    run.beeps = sim::M().beeps;
    return run;
}

TEST(DelayTest, TheSpinnerKeepsItsPaceAndTheBeepItsLengthOnEveryBios) {
    const WaitRun sound = RunKeypressWait(Kind::Waits);
    ASSERT_EQ(sound.beeps.size(), 1u);
    EXPECT_EQ(sound.beeps[0].durationMs, 100u);
    for (Kind kind : {Kind::WaitsWithCarry, Kind::CarryAtOnce}) {
        const WaitRun run = RunKeypressWait(kind);
        // About one turn a tick: 2 s hold 34 turns of 55 ms beside the beep.
        EXPECT_GE(run.turns + 1, sound.turns) << Name(kind);
        EXPECT_LE(run.turns, sound.turns + 2) << Name(kind);
        ASSERT_EQ(run.beeps.size(), 1u) << Name(kind);
        EXPECT_LE(run.beeps[0].durationMs, 110u) << Name(kind);
        EXPECT_GE(run.beeps[0].durationMs, 55u) << Name(kind);
    }
}

}  // namespace
