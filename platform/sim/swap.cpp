// The swap medium on the simulated machine: an XMS driver and drives with
// directories as SwapState describes them.  The exec saves the rest to
// the medium (an XMS move, a file write that can fail or come up short),
// runs the child, and gives the medium up afterwards; a save that fails
// gives it up at once and runs the child with the program whole.  The
// program's memory never leaves: only the medium's part is simulated.
#include "platform/swap.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/sim/machine.h"

using sim::M;

namespace {

char execPath[64];
uint8_t execTail[128];

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// INT 21h AX=4B00h: the call recorded, then the test's child run.
int16_t Exec(const char* asciizPath, const uint8_t* tail) {
    sim::Machine& m = M();
    sim::ExecCall call{asciizPath, std::string(reinterpret_cast<const char*>(tail + 1), tail[0]),
                       PeekWord(PrefixSeg, PspEnvironmentOffset), m.allocationStrategy,
                       m.swap.medium, m.swap.file};
    m.execCalls.push_back(call);
    if (tail[1 + tail[0]] != '\r') return 1;
    if (!m.child) return 2;  // file not found
    return m.child(call);
}

}  // namespace

char* SwapExecPath() { return execPath; }
uint8_t* SwapExecTail() { return execTail; }

uint16_t SwapImageBytes() { return M().swap.imageBytes; }

bool SwapToXms(uint16_t kilobytes) {
    sim::SwapState& swap = M().swap;
    if (!swap.xmsPresent || kilobytes > swap.xmsFreeKilobytes) return false;
    swap.xmsFreeKilobytes = static_cast<uint16_t>(swap.xmsFreeKilobytes - kilobytes);
    swap.xmsKilobytes = kilobytes;
    swap.medium = sim::SwapMedium::Xms;
    return true;
}

bool SwapToFile(const char* directory) {
    sim::SwapState& swap = M().swap;
    const std::string path = Upper(directory);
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

int16_t SwapExecRaw(uint16_t) {
    const sim::SwapState& swap = M().swap;
    if (swap.medium != sim::SwapMedium::None && !Save()) Release(false);
    const int16_t code = Exec(execPath, execTail);
    Release(true);
    return code;
}
