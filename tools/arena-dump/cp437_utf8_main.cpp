// cp437-utf8: standard input, code page 437 as DOS wrote it, to standard
// output in UTF-8 as the screen shows it (Cp437View::Screen).
#include <cstdio>

#include "tools/arena-dump/cp437_utf8.h"

int main() {
    std::string in;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) in.append(buffer, got);
    if (std::ferror(stdin)) {
        std::perror("cp437-utf8: standard input");
        return 1;
    }
    std::string out = Cp437ToUtf8(in, Cp437View::Screen);
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::perror("cp437-utf8: standard output");
        return 1;
    }
    return 0;
}
