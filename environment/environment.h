// DOS environment blocks: NAME=VALUE strings, each ended by a zero byte,
// then a final zero; a program's own block adds a trailer (count word and
// the program's path).  Any block is given by its segment.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

const uint16_t EnvScanLimit = 32768;
// A PSP whose word 2Ch is 0 has no environment: segment 0 names no block.
// Its used size and capacity are 0, it holds no variable, an edit finds no
// room in it, and no byte of segment 0 is read for it.
const uint16_t NoEnvironment = 0;

uint16_t EnvUsedSize(uint16_t segment);
uint16_t EnvMaxSize(uint16_t segment);
bool NameMatches(const EnvString& name, uint16_t segment, uint16_t& offset);
EnvString GetEnvVar(const EnvString& name, uint16_t segment);

void DeleteEnvVar(const EnvString& name, uint16_t segment);
bool SetEnvVar(const EnvString& name, const EnvString& value, uint16_t segment);

// No environment name holds "=": DOS and every shell read NAME=x=y as NAME
// with the value x=y.
bool NameHoldsEquals(const EnvString& name);
