// The swap medium on the simulated machine: an XMS driver and drives with
// directories as SwapState describes them.  The exec saves the rest to
// the medium (an XMS move, a file write that can fail or come up short),
// runs the child, and gives the medium up afterwards; a save that fails
// gives it up at once and runs the child with the program whole.  The
// program's memory never leaves: only the medium's part is simulated.
#include "platform/swap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/machine.h"
#include "platform/check.h"

using sim::M;

std::string sim::Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

namespace {

// Frees the XMS block, or deletes the file and gives its room back.
void Release(bool saved) {
    sim::SwapState& swap = M().swap;
    if (swap.medium == sim::SwapMedium::Xms)
        swap.xmsFreeKilobytes = static_cast<uint16_t>(swap.xmsFreeKilobytes + swap.xmsKilobytes);
    if (swap.medium == sim::SwapMedium::File) {
        swap.files.erase(swap.file);
        auto room = swap.freeBytes.find(static_cast<uint8_t>(swap.file[0] - 'A'));
        if (saved && room != swap.freeBytes.end()) room->second += swap.imageBytes;
    }
    swap.medium = sim::SwapMedium::None;
    swap.file.clear();
}

// The rest of the block to the medium: true when all of it went.
bool Save() {
    sim::SwapState& swap = M().swap;
    if (swap.medium == sim::SwapMedium::Xms) return !swap.xmsMoveFails;
    const uint8_t drive = static_cast<uint8_t>(swap.file[0] - 'A');
    if (swap.failingWriteDrives.count(drive)) return false;
    auto room = swap.freeBytes.find(drive);
    if (room == swap.freeBytes.end()) return true;
    if (room->second < swap.imageBytes) return false;  // a short write: the disk is full
    room->second -= swap.imageBytes;
    return true;
}

}  // namespace

uint16_t SwapImageBytes() { return M().swap.imageBytes; }

void SwapExitStepPushed(ExitStep step) { M().exitSteps.push_back(step); }

void SwapExitStepPopped() {
    ARENA_CHECK(!M().exitSteps.empty());
    if (!M().exitSteps.empty()) M().exitSteps.pop_back();
}

bool SwapToXms(uint16_t kilobytes) {
    sim::SwapState& swap = M().swap;
    if (!swap.xmsPresent || kilobytes > swap.xmsFreeKilobytes) return false;
    swap.xmsFreeKilobytes = static_cast<uint16_t>(swap.xmsFreeKilobytes - kilobytes);
    swap.xmsKilobytes = kilobytes;
    swap.medium = sim::SwapMedium::Xms;
    return true;
}

bool SwapToFile(const char* directory) {
    ARENA_CHECK(std::string(directory).size() <= SwapDirectoryMax);
    sim::SwapState& swap = M().swap;
    const std::string path = sim::Upper(directory);
    if (path.size() < 3 || path[1] != ':' || path.back() != '\\') return false;
    if (swap.directories.count(path) == 0) return false;      // path not found
    if (swap.readOnlyDrives.count(static_cast<uint8_t>(path[0] - 'A'))) return false;
    const std::string name = path + "SWAP" + std::to_string(swap.filesMade.size());
    swap.filesMade.push_back(name);
    swap.files.insert(name);
    swap.file = name;
    swap.medium = sim::SwapMedium::File;
    return true;
}

// INT 21h AX=4B00h with the strings as the resident part holds them: the
// rest saved, the copy moved behind the resident part (its block shrunk
// around both is not simulated: the bytes there are put back with the
// reload), the call recorded (with the medium the rest is in, none after
// a failed save), then the test's child run; the medium given up after it.
SwapExecResult SwapExec(const char* asciizPath, const uint8_t* commandTail, uint16_t ownEnvironment,
                        bool ownBlock, SwapMedium medium, uint16_t copy, uint16_t copyParagraphs) {
    sim::Machine& m = M();
    ARENA_CHECK(medium == m.swap.medium);
    // Were the rest not to come back, the resident part would take these
    // steps in place of their hooks.
    for (ExitStep step : m.exitSteps) ARENA_CHECK(FatalMirrors(step));
    char path[ExecPathBytes];
    uint8_t tail[ExecTailBytes];
    std::copy(asciizPath, asciizPath + ExecPathBytes, path);
    std::copy(commandTail, commandTail + ExecTailBytes, tail);
    if (m.swap.medium != sim::SwapMedium::None && !Save()) Release(false);
    const uint16_t behind = static_cast<uint16_t>(PrefixSeg + m.swap.residentParagraphs);
    const uint16_t moved = m.swap.medium != sim::SwapMedium::None && copy != 0 ? copyParagraphs : 0;
    ARENA_CHECK(moved <= m.swap.imageBytes / 16);
    std::vector<uint8_t> rest;
    for (uint16_t i = 0; i < moved * 16u; ++i) rest.push_back(PeekByte(behind, i));
    if (moved != 0) {
        MoveBytes(copy, 0, behind, 0, static_cast<uint16_t>(moved * 16u));
        PokeWord(PrefixSeg, PspEnvironmentOffset, behind);
        if (DosFree(copy)) copy = 0;
    }
    sim::ExecCall call{std::string(path, strnlen(path, ExecPathBytes)),
                       std::string(reinterpret_cast<const char*>(tail + 1), tail[0]),
                       PeekWord(PrefixSeg, PspEnvironmentOffset), m.allocationStrategy,
                       m.swap.medium, m.swap.file, ownEnvironment, ownBlock, m.exitSteps};
    m.execCalls.push_back(call);
    int16_t code;
    if (tail[0] > ExecTailMax || tail[1 + tail[0]] != '\r') code = 1;
    else if (!m.child) code = 2;  // file not found
    else code = m.child(call);
    for (uint16_t i = 0; i < rest.size(); ++i) PokeByte(behind, i, rest[i]);
    Release(true);
    return {code, copy};
}
