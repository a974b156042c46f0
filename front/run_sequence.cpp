#include "front/front.h"
#include "front/texts.h"
#include "runtime/runtime.h"
#include "runtime/text_output.h"

namespace {

EnvString VarName;
EnvString VarValue;
McbRecord ChainMcb;

}  // namespace

// DOS handle 0 is standard input from the start; output goes to handle 1.
void BindStandardIo() { BindOutput(); }

void RunSequence() {
    BindStandardIo();
    ParseArguments(VarName, VarValue);
    // A first argument of exactly "/?" asks for the usage text.
    if (VarName.length == 2 && VarName.text[0] == '/' && VarName.text[1] == '?') {
        WriteLiteral(UsageText);
        Halt(0);
    }
    const bool chainMode = VarName.Empty();
    ShowHeading(chainMode);
    if (chainMode) ShowChainReport(ChainMcb);
    else RunEnvironmentDemo(VarName, VarValue);
    ShowSignOff();
    Halt(0);
}
