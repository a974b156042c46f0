// DOS environment blocks: NAME=VALUE strings, each ended by a zero byte,
// then a final zero; a program's own block adds a trailer (count word and
// the program's path).  Any block is given by its segment.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

const uint16_t EnvScanLimit = 32768;

uint16_t EnvUsedSize(uint16_t segment);
uint16_t EnvMaxSize(uint16_t segment);
bool NameMatches(const EnvString& name, uint16_t segment, uint16_t& offset);
EnvString GetEnvVar(const EnvString& name, uint16_t segment);

void DeleteEnvVar(const EnvString& name, uint16_t segment);
bool SetEnvVar(const EnvString& name, const EnvString& value, uint16_t segment);
