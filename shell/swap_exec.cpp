#include "shell/swap_exec.h"
#include "environment/environment.h"
#include "environment/process_context.h"
#include "platform/dos.h"
#include "platform/swap.h"
#include "runtime/exec.h"
#include "runtime/text_output.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool SwapDirectory(const EnvString& value, char* directory) {
    uint8_t drive;  // 0 for A:
    uint8_t at = 0;
    if (value.length >= 2 && value.text[1] == ':') {
        const uint8_t letter = static_cast<uint8_t>(value.text[0] & 0xDF);  // upper case
        if (letter < 'A' || letter > 'Z') return false;
        drive = static_cast<uint8_t>(letter - 'A');
        at = 2;
    } else {
        drive = DosCurrentDrive();
    }
    EnvString path;
    path.Clear();
    path.Append(static_cast<char>('A' + drive));
    path.Append(':');
    if (at == value.length || !IsSeparator(value.text[at])) {
        // Relative to the drive's current directory: DOS gives it without
        // the drive and the leading '\'.
        char current[64];
        if (!DosCurrentDirectory(static_cast<uint8_t>(drive + 1), current)) return false;
        path.Append('\\');
        uint8_t length = 0;
        while (length < 63 && current[length] != 0) ++length;
        path.Append(current, length);
        if (length > 0) path.Append('\\');
    }
    path.Append(value.text + at, static_cast<uint16_t>(value.length - at));
    if (!IsSeparator(path.text[path.length - 1])) path.Append('\\');
    if (path.length > SwapDirectoryMax) return false;
    for (uint8_t i = 0; i < path.length; ++i) directory[i] = path.text[i];
    directory[path.length] = 0;
    return true;
}

bool ChooseSwapMedium() {
    const uint16_t kilobytes = static_cast<uint16_t>((SwapImageBytes() + 1023ul) >> 10);
    if (SwapToXms(kilobytes)) return true;
    char directory[SwapDirectoryMax + 1];
    const char names[2][5] = {"TEMP", "TMP"};
    for (const char* name : names) {
        EnvString variable;
        variable.Assign(name, name[3] == 0 ? 3 : 4);
        const EnvString value = GetEnvVar(variable, Context.CurrentEnvSeg);
        if (!value.Empty() && SwapDirectory(value, directory) && SwapToFile(directory)) return true;
    }
    EnvString current;
    current.Clear();
    return SwapDirectory(current, directory) && SwapToFile(directory);
}

int16_t SwapExecProgram(const EnvString& path, const EnvString& tail) {
    ExecStrings(path, tail, SwapExecPath(), SwapExecTail());
    FlushOutput();
    ChooseSwapMedium();
    return SwapExecRaw(Context.CurrentEnvSeg);
}
