#include "shell/swap_exec.h"
#include "arena/mcb.h"
#include "environment/environment.h"
#include "environment/process_context.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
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

SwapMedium ChooseSwapMedium() {
    const uint16_t kilobytes = static_cast<uint16_t>((SwapImageBytes() + 1023ul) >> 10);
    if (SwapToXms(kilobytes)) return SwapMedium::Xms;
    char directory[SwapDirectoryMax + 1];
    const char names[2][5] = {"TEMP", "TMP"};
    for (const char* name : names) {
        uint8_t length = 0;
        while (name[length] != 0) ++length;
        EnvString variable;
        variable.Assign(name, length);
        const EnvString value = GetEnvVar(variable, Context.CurrentEnvSeg);
        if (!value.Empty() && SwapDirectory(value, directory) && SwapToFile(directory))
            return SwapMedium::File;
    }
    EnvString current;
    current.Clear();
    if (SwapDirectory(current, directory) && SwapToFile(directory)) return SwapMedium::File;
    return SwapMedium::None;
}

namespace {

// Paragraphs of an environment without trailer: its strings and the
// final zero, which is all DOS takes from it for a child.
uint16_t EnvParagraphs(uint16_t segment) {
    const uint32_t bytes = static_cast<uint32_t>(EnvUsedSize(segment)) + 1;
    return static_cast<uint16_t>((bytes + 15) >> 4);
}

}  // namespace

SwapExecOutcome SwapExecProgram(const EnvString& path, const EnvString& tail,
                                uint16_t ownEnvironment, uint16_t copy) {
    char asciizPath[ExecPathBytes];
    uint8_t commandTail[ExecTailBytes];
    ExecStrings(path, tail, asciizPath, commandTail);
    FlushOutput();
    const SwapMedium medium = ChooseSwapMedium();
    const uint16_t copyParagraphs = EnvParagraphs(copy);

    // Nothing reads the program's own environment while the child runs.
    // Its block's bytes wait on the stack, which goes out with the rest;
    // when the block holds the copy, the copy goes there and its block
    // back to DOS.  The copy's own block is the program's too: a PSP word
    // that named a free block may name the copy now.
    uint8_t saved[OwnEnvironmentMax];
    const bool own = ownEnvironment != copy && IsOwnBlock(ownEnvironment);
    const uint16_t ownParagraphs = own ? BlockParagraphs(ownEnvironment) : 0;
    const uint16_t ownBytes = static_cast<uint16_t>(ownParagraphs << 4);
    const bool kept = own && ownParagraphs <= OwnEnvironmentMax / 16;
    if (kept) {
        for (uint16_t i = 0; i < ownBytes; ++i) saved[i] = PeekByte(ownEnvironment, i);
    }
    const bool inPlace = kept && copyParagraphs <= ownParagraphs;
    if (inPlace) {
        MoveBytes(copy, 0, ownEnvironment, 0, static_cast<uint16_t>(copyParagraphs << 4));
        PokeWord(PrefixSeg, PspEnvironmentOffset, ownEnvironment);
        if (DosFree(copy)) copy = 0;
    }
    // Else, with the rest away, the copy moves behind the resident part,
    // where the program's block goes on anyway.
    const bool behind = !inPlace && copyParagraphs <= (SwapImageBytes() >> 4);
    const SwapExecResult run = SwapExec(asciizPath, commandTail, ownEnvironment, own, medium,
                                        behind ? copy : 0, copyParagraphs);
    // The resident part answers only for a copy it was given to move.
    SwapExecOutcome outcome{run.code, behind ? run.copy : copy, ownEnvironment,
                            OwnEnvironmentAfter::Kept};
    // The child may have given the copy's block back, and another owner
    // taken its place: then nothing of it is the program's to give back.
    if (outcome.copy != 0 && !IsOwnBlock(outcome.copy)) outcome.copy = 0;
    // The child can reach the block through its PSP's parent: it may have
    // given it back, shrunk or grown it, or handed it to another owner.
    const bool stillOwn = own && IsOwnBlock(ownEnvironment);
    if (own && !(stillOwn && BlockParagraphs(ownEnvironment) == ownParagraphs)) {
        // What the program holds and no longer needs goes back first: its
        // room may be all that DOS has for the new block.
        if (stillOwn) DosFree(ownEnvironment);
        if (outcome.copy != 0 && DosFree(outcome.copy)) outcome.copy = 0;
        uint16_t largest;
        outcome.after = OwnEnvironmentAfter::Lost;
        if (kept && DosAllocateParas(ownParagraphs, outcome.environment, largest))
            outcome.after = OwnEnvironmentAfter::Moved;
        else outcome.environment = 0;
    }
    if (kept && outcome.environment != 0) {
        for (uint16_t i = 0; i < ownBytes; ++i) PokeByte(outcome.environment, i, saved[i]);
    }
    PokeWord(PrefixSeg, PspEnvironmentOffset, outcome.environment);
    return outcome;
}
