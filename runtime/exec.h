// The exec service's strings: what INT 21h AX=4B00h takes to run a child.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

// The path cut to 63 characters as ASCIIZ (64 bytes), the tail cut to 126
// as the length byte, the text and CR (128 bytes).
void ExecStrings(const EnvString& path, const EnvString& tail, char* asciizPath,
                 uint8_t* commandTail);
