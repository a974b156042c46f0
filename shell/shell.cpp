#include "shell/shell.h"
#include "environment/environment.h"
#include "environment/path_parts.h"
#include "environment/process_context.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "runtime/hex.h"
#include "runtime/runtime.h"
#include "runtime/text_output.h"
#include "shell/banner.h"
#include "shell/dos_memory.h"
#include "shell/shell_texts.h"
#include "shell/swap_exec.h"

namespace {

const int16_t InsufficientMemory = 8;  // DOS error code
// A PROMPT entry but for the prompt itself: "PROMPT=" and the zero.
const uint8_t PromptEntryBytes = sizeof "PROMPT=";

// The environment copy of the shell being prepared or run.
uint16_t CopySegment;

void PointPspAt(uint16_t environment) {
    PokeWord(PrefixSeg, PspEnvironmentOffset, environment);
}

// A block that DOS will not take back ends the program.
void ReleaseCopy() {
    if (DosFree(CopySegment)) return;
    WriteLiteral(FreeFailedMessage);
    WriteLineEnd();
    Halt(ExitFreeFailed);
}

// Halt runs this when a failed write ends the program while the copy is
// alive; the PSP must not be left naming a block that is given back.
void ReleaseCopyOnExit() {
    PointPspAt(Context.CurrentEnvSeg);
    if (CopySegment != 0) DosFree(CopySegment);
}

}  // namespace

int16_t Shell(const EnvString& prompt) {
    const EnvString promptName = MakeShortString<127>("PROMPT");
    EnvString shellPrompt = prompt;
    if (shellPrompt.Empty()) {
        shellPrompt.Assign("[", 1);
        shellPrompt.Append(PathParts(Context.ProgramPath, PathName));
        shellPrompt.Append("] ", 2);
        shellPrompt.Append(GetEnvVar(promptName, Context.CurrentEnvSeg));
    }
    if (Context.ComSpecPath.Empty()) return ShellNoInterpreter;

    // The entries and the final zero; the trailer stays behind.
    const uint16_t copyLength = static_cast<uint16_t>(EnvUsedSize(Context.CurrentEnvSeg) + 1);
    // Room for a PROMPT entry added to a copy that held none.
    int32_t size = static_cast<int32_t>(shellPrompt.length) + copyLength + PromptEntryBytes;
    // From the top of memory, so that the child's block stays whole.
    const uint16_t strategy = DosAllocationStrategy();
    DosSetAllocationStrategy(LastFitStrategy);
    DosAllocate(size, CopySegment);
    DosSetAllocationStrategy(strategy);
    if (CopySegment == 0) return InsufficientMemory;
    if (size < copyLength) {  // a fallback block too small for the copy
        ReleaseCopy();
        return InsufficientMemory;
    }

    PushExitHook(ExitStep::EnvironmentCopy, ReleaseCopyOnExit);
    // Without an environment the copy starts empty: two zero bytes.
    if (Context.CurrentEnvSeg == NoEnvironment) PokeWord(CopySegment, 0, 0);
    else MoveBytes(Context.CurrentEnvSeg, 0, CopySegment, 0, copyLength);
    // DOS hands the child the block named by the PSP's environment word.
    PointPspAt(CopySegment);
    if (!SetEnvVar(promptName, shellPrompt, CopySegment)) {
        WriteLiteral(NoPromptRoomMessage);
        WriteLineEnd();
    }
    WriteLineEnd();
    WriteShellBanner();
    EnvString tail;
    tail.Clear();
    // The copy may be given back while the child runs, and the program's
    // environment may have to move after it (swap_exec.h), which points
    // the PSP's word where it is.
    const SwapExecOutcome run =
        SwapExecProgram(Context.ComSpecPath, tail, Context.CurrentEnvSeg, CopySegment);
    CopySegment = run.copy;
    PopExitHook(ReleaseCopyOnExit);
    if (CopySegment != 0) ReleaseCopy();
    if (run.after == OwnEnvironmentAfter::Moved) {
        WriteLiteral(EnvironmentMovedMessage);
        WriteString(HexWord(run.environment));
        WriteLineEnd();
    } else if (run.after == OwnEnvironmentAfter::Lost) {
        WriteLiteral(EnvironmentLostMessage);
        WriteLineEnd();
        Halt(ExitEnvironmentLost);
    }
    return run.code;
}
