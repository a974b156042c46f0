/*
 * Passes the command-line words to RunArenaDump, writes its two texts to stdout and stderr, and
 * returns its code.
 */
#include <cstdio>

#include "tools/arena-dump/arena_dump.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string out;
    std::string err;
    int code = RunArenaDump(args, out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return code;
}
