// The switches: a first argument that begins with "/", or "-?".  Each
// switch is "/" and a letter, in upper or lower case; one argument may
// hold several ("/C/P").  Once the first argument is a switch, every
// argument must be one.
#include "front/front.h"
#include "front/texts.h"
#include "platform/dos_layout.h"
#include "runtime/arguments.h"
#include "runtime/runtime.h"
#include "runtime/text_output.h"

namespace {

const uint8_t SwitchHelp = 0x80;

// The switch a letter names, or 0.
uint8_t SwitchOf(char letter) {
    switch (letter | 0x20) {
    case 'c': return SwitchPrograms;
    case 'd': return SwitchDosData;
    case 'p': return SwitchPause;
    case 'h': return SwitchHelp;
    }
    return letter == '?' ? SwitchHelp : 0;
}

bool IsHelp(const EnvString& argument) {
    return argument.length == 2 &&
           ((argument.text[0] == '/' && SwitchOf(argument.text[1]) == SwitchHelp) ||
            (argument.text[0] == '-' && argument.text[1] == '?'));
}

[[noreturn]] void Usage() {
    WriteLiteral(UsageText);
    Halt(ExitDone);
}

// One line naming what is no switch, cut to MaxSwitchShown characters.
[[noreturn]] void Unknown(const char* text, uint8_t length) {
    WriteLiteral(UnknownSwitchLabel);
    if (length > MaxSwitchShown) {
        WriteText(text, MaxSwitchShown - 3);
        WriteLiteral("...");
    } else {
        WriteText(text, length);
    }
    WriteLiteral(UnknownSwitchTail);
    Halt(ExitUnknownSwitch);
}

}  // namespace

uint8_t TakeSwitches(const EnvString& first) {
    // "/?", "/H" or "-?" as the whole first argument: the usage text,
    // whatever follows.
    if (IsHelp(first)) Usage();
    if (first.Empty() || first.text[0] != '/') return 0;
    uint8_t switches = 0;
    // At most 63 arguments: a command tail holds 127 bytes.
    for (uint8_t i = 1;; ++i) {
        const EnvString argument = Argument(i);
        if (argument.Empty()) break;
        // Each switch runs from its "/" to the next one or the end.
        uint8_t at = 0;
        do {
            uint8_t end = static_cast<uint8_t>(at + 1);
            while (end < argument.length && argument.text[end] != '/') ++end;
            const uint8_t found =
                argument.text[at] == '/' && end == at + 2 ? SwitchOf(argument.text[at + 1]) : 0;
            if (found == 0) Unknown(argument.text + at, static_cast<uint8_t>(end - at));
            switches |= found;
            at = end;
        } while (at < argument.length);
    }
    if (switches & SwitchHelp) Usage();
    return switches;
}
