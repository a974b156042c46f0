// INT 21h services of the DOS target.
#include "platform/dos_services.h"
#include "platform/dos/int_call.h"

// Wraps INT 21h functions through IntCall; where failure is reported, the carry becomes false, -1
// or a fallback and DOS's error code is dropped. Buffers go as near offsets, relative to DS.
uint16_t PrefixSeg;  // set by the start-up code

FarPointer DosListOfLists() {
    Registers r;
    r.ax = 0x5200;
    IntCall<0x21, UsesBx | UsesEs>(r);
    return FarPointer{r.es, r.bx};
}

bool DosAllocateParas(uint16_t paragraphs, uint16_t& segment, uint16_t& largest) {
    Registers r;
    r.ax = 0x4800;
    r.bx = paragraphs;
    if (IntCall<0x21, UsesBx>(r)) {
        // On failure BX holds the largest free block, in paragraphs; `segment` stays unset.
        largest = r.bx;
        return false;
    }
    segment = r.ax;
    return true;
}

bool DosFree(uint16_t segment) {
    Registers r;
    r.ax = 0x4900;
    r.es = segment;
    return !IntCall<0x21, UsesEs>(r);
}

int32_t DosWrite(uint16_t handle, const char* data, uint16_t count) {
    Registers r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = count;
    r.dx = Near(data);
    if (IntCall<0x21, UsesBx | UsesCx | UsesDx>(r)) return -1;
    // May be less than `count`, as on a full disk; 32 bits keep FFFFh apart from -1.
    return r.ax;
}

bool DosIsCharDevice(uint16_t handle) {
    Registers r;
    r.ax = 0x4400;
    r.bx = handle;
    return !IntCall<0x21, UsesBx | UsesDx>(r) && (r.dx & 0x80) != 0;
}

bool DosIsConsoleOutput(uint16_t handle) {
    Registers r;
    r.ax = 0x4400;
    r.bx = handle;
    // Both bits count: a file's low bits hold its drive, so one on C: (2) sets bit 1 without bit
    // 7.
    return !IntCall<0x21, UsesBx | UsesDx>(r) && (r.dx & 0x82) == 0x82;
}

uint8_t DosCurrentDrive() {
    Registers r;
    r.ax = 0x1900;
    IntCall<0x21, UsesAx>(r);
    return static_cast<uint8_t>(r.ax);
}

bool DosCurrentDirectory(uint8_t drive, char* directory) {
    Registers r;
    r.ax = 0x4700;
    // DL takes 1 for A: and 0 for the current drive, whereas DosCurrentDrive gives 0 for A:.
    r.dx = drive;
    r.si = Near(directory);
    return !IntCall<0x21, UsesDx | UsesSi>(r);
}

uint16_t DosAllocationStrategy() {
    Registers r;
    r.ax = 0x5800;
    return IntCall<0x21, UsesAx>(r) ? 0 : r.ax;  // first fit where DOS knows no strategies
}

void DosSetAllocationStrategy(uint16_t strategy) {
    Registers r;
    r.ax = 0x5801;
    r.bx = strategy;
    IntCall<0x21, UsesBx>(r);
}

void DosTerminate(uint8_t exitCode) {
    Registers r;
    r.ax = static_cast<uint16_t>(0x4C00 | exitCode);
    IntCall<0x21, UsesAx>(r);
    __builtin_unreachable();
}
