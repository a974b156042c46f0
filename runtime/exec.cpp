#include "runtime/exec.h"

void ExecStrings(const EnvString& path, const EnvString& tail, char* asciizPath,
                 uint8_t* commandTail) {
    uint8_t pathLength = path.length < 63 ? path.length : 63;
    for (uint8_t i = 0; i < pathLength; ++i) asciizPath[i] = path.text[i];
    asciizPath[pathLength] = 0;

    uint8_t tailLength = tail.length < 126 ? tail.length : 126;
    commandTail[0] = tailLength;
    for (uint8_t i = 0; i < tailLength; ++i) commandTail[1 + i] = static_cast<uint8_t>(tail.text[i]);
    commandTail[1 + tailLength] = '\r';
}
