// What one fuzz input asks for: the simulated machine's memory and start
// state, the command tail, the keys, the faults, and direct edits.
//
// Header, 8 bytes (missing bytes read as zero; words little-endian):
//   0    flags: 01h lay out a classic DOS first (else memory starts zeroed)
//               02h standard output is a character device
//               04h DOS refuses to release blocks
//               08h a write to standard output fails after `faultAfter` bytes
//               10h ... comes up short instead of failing
//               20h the BIOS wait (INT 15h AH=86h) waits but sets the carry
//               40h ... sets the carry at once without waiting
//   1-2  first MCB segment (0: as laid out)
//   3-4  PSP segment (0: as laid out)
//   5    the DOS code the test interpreter returns
//   6-7  faultAfter
// Then records, each a tag byte and its fields, up to the end of the input
// or the first unknown tag:
//   'P' segment:2 offset:2 n:1 bytes:n       bytes into memory at segment:offset
//   'F' segment:2 count:2 n:1 pattern:n      count bytes from segment:0, the pattern repeated
//   'A' n:1 text:n                           command tail of the environment-mode run
//   'K' at:2 ascii:1 scan:1                  a key typed at `at` ms
//   'B' at:2                                 Ctrl-Break at `at` ms
//   'S' segment:2 n:1 name:n m:1 value:m     SetEnvVar (segment 0: own block, 1: master)
//   'D' segment:2 n:1 name:n                 DeleteEnvVar
//   'V' n:1 name:n m:1 value:m               NAME=VALUE put in the program's environment
//                                            before the run, where the block takes it
//   'E' mode:1 byte:1                        what the PSP's word 2Ch names, after the
//                                            records above (mode modulo 6): 0 the block
//                                            as laid out; 1 that block, its owner the
//                                            PSP's parent (a loader's copy); 2 the
//                                            parent's own environment; 3 that block,
//                                            free; 4 one paragraph into that block,
//                                            whose first byte, its "header" type, is
//                                            `byte` (M and Z read as 00h); 5 nothing (0)
//   'C' deed:1                               what the interpreter does to the block the
//                                            PSP's word names at the start, reached as a
//                                            program in the shell reaches it (modulo 7): 0
//                                            nothing; 1 writes 57h over its bytes; 2 shrinks
//                                            it to one paragraph, a free block behind; 3
//                                            gives it back; 4 gives it back and 0008h takes
//                                            it, 5Ah in its bytes; 5 the same, and 0008h
//                                            takes every free block; 6 grows it over the
//                                            free block behind it.  Only a block whose
//                                            header DOS would take (M or Z) away from the
//                                            low memory and the PSP, as far as 1 MiB
// The swap media (without any: no XMS, and no valid drive):
//   'X' flags:1 free:2                       an XMS driver (flags 01h) with `free` KB;
//                                            flags 02h: its moves fail
//   'R' drive:1 flags:1 free:2 n:1 dir:n     a drive (0 for A:, taken modulo 26) whose
//                                            current directory is `dir` (without the drive
//                                            and the leading '\'); flags 01h write-protected,
//                                            02h its writes fail, 04h the current drive,
//                                            08h `free` KB of room (else no limit)
//   'd' n:1 path:n                           a directory, a full path such as C:\TEMP
// Names and values are cut to 127 bytes and a zero byte in them reads as
// 01h: the program only ever passes arguments and environment text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum : uint8_t {
    FlagLayout = 0x01,
    FlagDevice = 0x02,
    FlagFailFree = 0x04,
    FlagWriteFault = 0x08,
    FlagShortWrite = 0x10,
    FlagWaitCarry = 0x20,
    FlagCarryAtOnce = 0x40,
};

enum : uint8_t {
    XmsPresent = 0x01,
    XmsMovesFail = 0x02,
    DriveWriteProtected = 0x01,
    DriveWritesFail = 0x02,
    DriveCurrent = 0x04,
    DriveRoomLimited = 0x08,
};

struct Patch {
    uint16_t segment;
    uint16_t offset;
    std::vector<uint8_t> bytes;
    bool fill;       // the pattern repeated over `count` bytes, running on past the segment
    uint32_t count;
};

struct Key {
    uint16_t atMs;
    uint8_t ascii;
    uint8_t scan;
    bool ctrlBreak;
};

struct Edit {
    bool set;  // SetEnvVar, else DeleteEnvVar
    uint16_t segment;
    std::string name;
    std::string value;
};

enum class EnvironmentWord : uint8_t {
    AsLaidOut,
    OwnedByTheParent,
    ParentsOwn,
    Free,
    DamagedHeader,
    Zero,
};

enum class Deed : uint8_t {
    Nothing,
    Writes,
    Shrinks,
    Frees,
    GivesToDos,
    TakesAllMemory,
    Grows,
};

struct Drive {
    uint8_t drive;  // 0 for A:
    uint8_t flags;
    uint16_t freeKilobytes;
    std::string current;
};

struct Plan {
    uint8_t flags = 0;
    uint16_t firstMcb = 0;
    uint16_t psp = 0;
    uint8_t childCode = 0;
    uint16_t faultAfter = 0;
    std::vector<Patch> patches;
    bool hasTail = false;
    std::string tail;
    std::vector<Key> keys;
    std::vector<Edit> edits;
    std::vector<std::pair<std::string, std::string>> variables;
    EnvironmentWord environmentWord = EnvironmentWord::AsLaidOut;
    uint8_t damagedType = 0;
    Deed deed = Deed::Nothing;
    uint8_t xmsFlags = 0;
    uint16_t xmsFreeKilobytes = 0;
    std::vector<Drive> drives;
    std::vector<std::string> directories;
};

Plan ParsePlan(const uint8_t* data, size_t size);
