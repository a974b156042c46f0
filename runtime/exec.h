// The runtime's exec service: runs a program as a child of this one.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

// The path cut to 63 characters as ASCIIZ (64 bytes), the tail cut to 126
// as the length byte, the text and CR (128 bytes).
void ExecStrings(const EnvString& path, const EnvString& tail, char* asciizPath,
                 uint8_t* commandTail);

// The exec service: ExecStrings, then DosExecRaw.
int16_t ExecProgram(const EnvString& path, const EnvString& tail);
