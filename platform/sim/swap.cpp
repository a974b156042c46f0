// The swap medium on the simulated machine: an XMS driver and drives with
// directories as SwapState describes them.  The exec runs the child as
// DOS does and gives the medium up afterwards; the program's memory
// never leaves, so only the choice of the medium is simulated.
#include "platform/swap.h"

#include <algorithm>
#include <cstring>

#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/sim/machine.h"
#include "platform/check.h"

using sim::M;

namespace {

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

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
    ARENA_CHECK(std::string(directory).size() <= SwapDirectoryMax);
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

// INT 21h AX=4B00h with the strings as the resident part holds them: the
// call recorded, then the test's child run; the medium given up after it.
int16_t SwapExec(const char* asciizPath, const uint8_t* commandTail, uint16_t ownEnvironment,
                 SwapMedium medium) {
    sim::Machine& m = M();
    ARENA_CHECK(medium == m.swap.medium);
    char path[ExecPathBytes];
    uint8_t tail[ExecTailBytes];
    std::copy(asciizPath, asciizPath + ExecPathBytes, path);
    std::copy(commandTail, commandTail + ExecTailBytes, tail);
    sim::ExecCall call{std::string(path, strnlen(path, ExecPathBytes)),
                       std::string(reinterpret_cast<const char*>(tail + 1), tail[0]),
                       PeekWord(PrefixSeg, PspEnvironmentOffset), m.allocationStrategy,
                       medium, m.swap.file, ownEnvironment};
    m.execCalls.push_back(call);
    int16_t code;
    if (tail[0] > ExecTailMax || tail[1 + tail[0]] != '\r') code = 1;
    else if (!m.child) code = 2;  // file not found
    else code = m.child(call);
    sim::SwapState& swap = m.swap;
    if (swap.medium == sim::SwapMedium::Xms)
        swap.xmsFreeKilobytes = static_cast<uint16_t>(swap.xmsFreeKilobytes + swap.xmsKilobytes);
    if (swap.medium == sim::SwapMedium::File) swap.files.erase(swap.file);
    swap.medium = sim::SwapMedium::None;
    swap.file.clear();
    return code;
}
