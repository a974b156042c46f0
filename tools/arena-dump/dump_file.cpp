// The dump files that arena-dump reads.  A raw dump holds the first MiB
// byte for byte (QEMU's pmemsave, DOSBox's debugger).  MDUMP.COM and
// SHELLDMP.COM (dosrig/tools/dos.inc) write a 16-byte header and then
// memory from 0000:0000 up to the paragraph that the header names:
//
//   0  "ARENADMP"
//   8  word: the first MCB, from INT 21h AH=52h
//  10  word: the PSP of the program that wrote the file
//  12  word: the paragraph behind the last one dumped (A000h: 640 KiB)
//  14  word: 0
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/sim/machine.h"
#include "tools/arena-dump/arena_dump.h"

namespace {

const char HeaderMagic[] = "ARENADMP";
const size_t HeaderBytes = 16;

uint16_t Word(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

}  // namespace

bool LoadDump(const std::string& file, DumpSource& source, std::string& error) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        error = file + ": " + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t>& memory = sim::M().memory;
    uint8_t header[HeaderBytes];
    size_t got = std::fread(header, 1, HeaderBytes, f);
    const bool headed = got == HeaderBytes && std::memcmp(header, HeaderMagic, 8) == 0;
    source = DumpSource();
    size_t want = memory.size();
    if (headed) {
        source.form = DumpForm::Headed;
        source.firstMcb = Word(header + 8);
        source.end = static_cast<uint32_t>(Word(header + 12)) << 4;
        want = source.end;
        got = std::fread(memory.data(), 1, want, f);
    } else {
        std::memcpy(memory.data(), header, got);
        if (got == HeaderBytes) got += std::fread(memory.data() + got, 1, want - got, f);
    }
    // A byte more than the form holds is as wrong as a byte less.
    const bool longer = got == want && std::fgetc(f) != EOF;
    const int readErrno = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (readErrno) {
        error = file + ": " + std::strerror(readErrno);
        return false;
    }
    if (headed && (got != want || longer || want == 0)) {
        error = file + ": its ARENADMP header names " + std::to_string(want) +
                " bytes of memory behind it, but the file holds " +
                (longer ? "more" : std::to_string(got)) +
                " (MDUMP.COM writes the header and 655360 bytes)";
        return false;
    }
    if (!headed && (got != want || longer)) {
        error = file + ": not a dump of the first MiB: it holds " +
                (longer ? std::string("more than 1048576") : std::to_string(got)) +
                " bytes, not exactly 1048576 (QEMU: pmemsave 0 0x100000 FILE), nor an"
                " ARENADMP header and the memory it names (MDUMP.COM)";
        return false;
    }
    if (headed) std::memset(memory.data() + want, 0, memory.size() - want);
    return true;
}
