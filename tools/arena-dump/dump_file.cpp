/*
 * Fills the simulated machine's memory straight from a dump file and accepts the file only if its
 * size matches that memory exactly. The bytes go in before the size is checked, so after a failure
 * the memory may hold part of the file.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/sim/machine.h"
#include "tools/arena-dump/arena_dump.h"

bool LoadDump(const std::string& file, std::string& error) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        error = file + ": " + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t>& memory = sim::M().memory;
    size_t got = std::fread(memory.data(), 1, memory.size(), f);
    // One byte more than 1 MiB is as wrong as one byte less.
    bool longer = got == memory.size() && std::fgetc(f) != EOF;
    // errno is saved before fclose, which may change it and so spoil the message.
    int readErrno = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (readErrno) {
        error = file + ": " + std::strerror(readErrno);
        return false;
    }
    if (got != memory.size() || longer) {
        error = file + ": not a dump of the first MiB: it holds " +
                (longer ? std::string("more than 1048576") : std::to_string(got)) +
                " bytes, not exactly 1048576 (QEMU: pmemsave 0 0x100000 FILE)";
        return false;
    }
    return true;
}
