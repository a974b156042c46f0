// The swap medium on the simulated machine: an XMS driver and drives with
// directories as SwapState describes them.  The exec runs the child as
// DOS does and gives the medium up afterwards; the program's memory
// never leaves, so only the choice of the medium is simulated.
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

int16_t SwapExecRaw(uint16_t) {
    const int16_t code = Exec(execPath, execTail);
    sim::SwapState& swap = M().swap;
    if (swap.medium == sim::SwapMedium::Xms)
        swap.xmsFreeKilobytes = static_cast<uint16_t>(swap.xmsFreeKilobytes + swap.xmsKilobytes);
    if (swap.medium == sim::SwapMedium::File) swap.files.erase(swap.file);
    swap.medium = sim::SwapMedium::None;
    swap.file.clear();
    return code;
}
