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

// Every scan holds the segment and steps a 16-bit offset; none reads past
// offset EnvScanLimit.

// The bytes of the block's strings, each with its zero, without the final
// zero: the offset of the first pair of zero bytes, plus 1 (so 1 for a
// block that starts with two zeros); EnvScanLimit + 1 when no pair lies
// below the limit; 0 for NoEnvironment.
uint16_t EnvUsedSize(uint16_t segment);
// The block's capacity in bytes: the size word of the MCB right below it,
// times 16 (0 for NoEnvironment).  The header is not checked.
uint16_t EnvMaxSize(uint16_t segment);
// Whether the string at `offset` is `name` followed by "=", byte for byte
// (case counts); `offset` is left behind the last byte compared.
bool NameMatches(const EnvString& name, uint16_t segment, uint16_t& offset);
// The value of the first entry of `name`, its first 127 characters; empty
// when there is none.
EnvString GetEnvVar(const EnvString& name, uint16_t segment);

// Removes the first entry of `name`, moving what follows down over it.
// Changes nothing when there is none, or when the block is not one the
// edits take: NoEnvironment, no pair of zeros within the scan bound, or
// strings reaching past what its MCB grants.
void DeleteEnvVar(const EnvString& name, uint16_t segment);
// Sets `name` to `value`: the old entry removed, NAME=VALUE appended behind
// the last string, then the final zero; an empty `value` deletes.  False,
// with the block unchanged, when the entry with "=" and both zero bytes
// would be longer than 127 bytes, or would not fit in the block's
// capacity or put the final zero past offset EnvScanLimit, or the block
// is not one the edits take (as DeleteEnvVar).
// The trailer of a program's own block is not kept.
bool SetEnvVar(const EnvString& name, const EnvString& value, uint16_t segment);

// No environment name holds "=": DOS and every shell read NAME=x=y as NAME
// with the value x=y.
bool NameHoldsEquals(const EnvString& name);
