// What the host tests share: short strings from std::string and back, the
// largest free DOS block, the strings of an environment block, and runs
// of the program (or of a part of it) to the exit code it halts with.
#pragma once
#include <string>
#include <vector>

#include "front/front.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/machine.h"
#include "runtime/runtime.h"
#include "runtime/short_string.h"
#include "runtime/text_output.h"

inline EnvString S(const std::string& s) {
    EnvString r;
    r.Assign(s.data(), static_cast<uint16_t>(s.size()));
    return r;
}

template <uint8_t Capacity>
std::string Str(const ShortString<Capacity>& s) {
    return std::string(s.text, s.length);
}

// Largest free block in paragraphs, as DOS reports it to a request that
// cannot be met.
inline uint16_t LargestFree() {
    uint16_t segment;
    uint16_t largest;
    if (DosAllocateParas(0xFFFF, segment, largest)) return 0xFFFF;
    return largest;
}

// The strings of the environment block at `segment`, as a child sees them.
inline std::vector<std::string> EnvStrings(uint16_t segment) {
    std::vector<std::string> strings;
    uint16_t at = 0;
    while (PeekByte(segment, at) != 0) {
        std::string s;
        while (PeekByte(segment, at) != 0) s += static_cast<char>(PeekByte(segment, at++));
        ++at;
        strings.push_back(s);
    }
    return strings;
}

// Runs `body`: the exit code when the program halted in it, or -1 when it
// returned.
const int Returned = -1;
template <typename Body>
int HaltCode(Body body) {
    try {
        body();
    } catch (const sim::ExitRequest& exit) {
        return exit.code;
    }
    return Returned;
}

// Runs `body`, then ends the program as the run sequence does, with
// Halt(0).  Gives the exit code the program halted with.
template <typename Body>
int RunToExit(Body body) {
    return HaltCode([&body] {
        body();
        Halt(0);
    });
}

// The whole program, from its entry as DOS would start it.
inline int RunProgram() { return RunToExit([] { ProgramStart(); }); }
