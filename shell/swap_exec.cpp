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
        EnvString variable;
        variable.Assign(name, name[3] == 0 ? 3 : 4);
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

// Moves the child's copy of the environment into the place the program's
// own block left at `place` (`placeParagraphs` long), so that it does not
// take from the child's memory: when the copy fits there, unless the
// environment DOS makes from it for the child would fit there alone but
// not beside it; DOS may put that one there.  That environment holds the
// strings, a word and the child's path; DOSBox gives it 64 bytes more than
// the copy's block: the larger counts.  The copy stays where it is when
// DOS gives another block.
void MoveCopyInto(uint16_t place, uint16_t placeParagraphs, uint16_t& copy, const char* asciizPath) {
    uint16_t pathBytes = 0;
    while (asciizPath[pathBytes] != 0) ++pathBytes;
    const uint16_t copyParagraphs = BlockParagraphs(copy);
    const uint16_t made =
        static_cast<uint16_t>((EnvUsedSize(copy) + 1u + 2u + pathBytes + 1u + 15u) >> 4);
    const uint16_t childParagraphs =
        made > copyParagraphs + 4u ? made : static_cast<uint16_t>(copyParagraphs + 4u);
    const bool bothFit = copyParagraphs + 1u + childParagraphs <= placeParagraphs;
    if (copyParagraphs > placeParagraphs || (childParagraphs <= placeParagraphs && !bothFit))
        return;
    uint16_t moved, largest;
    if (!DosAllocateParas(copyParagraphs, moved, largest)) return;
    if (moved != place) {
        DosFree(moved);
        return;
    }
    MoveBytes(copy, 0, moved, 0, static_cast<uint16_t>(copyParagraphs << 4));
    PokeWord(PrefixSeg, PspEnvironmentOffset, moved);
    if (!DosFree(copy)) {
        // Two copies would stay: the moved one goes.
        PokeWord(PrefixSeg, PspEnvironmentOffset, copy);
        DosFree(moved);
        return;
    }
    copy = moved;
}

}  // namespace

int16_t SwapExecProgram(const EnvString& path, const EnvString& tail, uint16_t& ownEnvironment,
                        uint16_t& copy) {
    char asciizPath[ExecPathBytes];
    uint8_t commandTail[ExecTailBytes];
    ExecStrings(path, tail, asciizPath, commandTail);
    FlushOutput();
    const SwapMedium medium = ChooseSwapMedium();

    // Nothing reads the program's own environment while the child runs:
    // with the rest away, its block goes back to DOS too, which may put
    // the child's environment there.  The bytes are the whole block,
    // trailer and slack included.  With the program whole, the block is
    // small beside the rest and stays.
    uint8_t saved[OwnEnvironmentMax];
    const uint16_t paragraphs = BlockParagraphs(ownEnvironment);
    const uint16_t bytes = static_cast<uint16_t>(paragraphs << 4);
    const bool away = medium != SwapMedium::None && paragraphs > 0 &&
                      paragraphs <= OwnEnvironmentMax / 16;
    if (away) {
        for (uint16_t i = 0; i < bytes; ++i) saved[i] = PeekByte(ownEnvironment, i);
    }
    const bool released = away && DosFree(ownEnvironment);
    if (released) MoveCopyInto(ownEnvironment, paragraphs, copy, asciizPath);
    const int16_t code = SwapExec(asciizPath, commandTail, released ? 0 : ownEnvironment, medium);
    if (released) {
        uint16_t segment, largest;
        if (DosAllocateParas(paragraphs, segment, largest)) {
            for (uint16_t i = 0; i < bytes; ++i) PokeByte(segment, i, saved[i]);
        } else {
            // The child left no room: the block is lost, and the PSP
            // names none rather than one the program does not own.
            segment = 0;
        }
        ownEnvironment = segment;
    }
    return code;
}
