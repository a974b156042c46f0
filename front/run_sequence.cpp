#include "front/front.h"
#include "front/texts.h"
#include "platform/dos_layout.h"
#include "runtime/check.h"
#include "runtime/runtime.h"
#include "runtime/text_output.h"

namespace {

EnvString VarName;
EnvString VarValue;
McbRecord ChainMcb;

// The files that standard input and output are bound to: empty, the DOS
// standard handles, which the shell may have redirected.
const ShortString<255> InputName{};
const ShortString<255> OutputName{};

}  // namespace

void BindStandardIo(const ShortString<255>& inputName, const ShortString<255>& outputName) {
    // Only the standard handles are bound: DOS handle 0 is standard input
    // from the start, and output goes to handle 1.
    ARENA_CHECK(inputName.Empty() && outputName.Empty());
    BindOutput();
}

void RunSequence() {
    BindStandardIo(InputName, OutputName);
    ParseArguments(VarName, VarValue);
    const uint8_t switches = TakeSwitches(VarName);
    if (switches & SwitchPause) PauseEachScreen();
    if (switches & (SwitchPrograms | SwitchDosData)) {
        // /C, then /D; the heading's PSP lines once.
        if (switches & SwitchPrograms) {
            ShowReportTitle(ProgramsTitle);
            ShowPspLines();
            ShowProgramReport();
        }
        if (switches & SwitchDosData) {
            ShowReportTitle(DosDataTitle);
            if (!(switches & SwitchPrograms)) ShowPspLines();
            ShowDosDataReport();
        }
    } else {
        // /P alone pauses the chain report.
        const bool chainMode = VarName.Empty() || switches != 0;
        ShowHeading(chainMode);
        if (chainMode) ShowChainReport(ChainMcb);
        else RunEnvironmentDemo(VarName, VarValue);
    }
    ShowSignOff();
    Halt(ExitDone);
}
