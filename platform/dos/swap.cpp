// The swap medium and the DOS calls around it; the save, the exec and the
// reload themselves run in the resident part (resident.S).
#include "platform/swap.h"
#include "platform/dos.h"

// Resident data and link-time sizes (resident.S, link.ld).
extern "C" {
extern uint8_t Medium;
extern uint16_t XmsEntry[2];
extern uint16_t XmsHandle;
extern uint16_t XmsSaveMove[8];
extern uint16_t XmsLoadMove[8];
extern uint16_t FileHandle;
extern char SwapPath[80];
extern char ExecPath[64];
extern uint16_t ExecBlock[7];
extern uint8_t PspCommandTail[128];  // link.ld
extern uint16_t SwapOwnEnvironment;
extern char __swap_bytes[];
}

namespace {

const uint8_t MediumXms = 1;
const uint8_t MediumFile = 2;

inline uint16_t Near(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

// XMS function AH with DX; gives AX (1 for success) and DX.
uint16_t XmsCall(uint16_t ax, uint16_t& dx) {
    asm volatile("lcallw *%%cs:XmsEntry" : "+a"(ax), "+d"(dx) : : "ebx", "memory", "cc");
    return ax;
}

}  // namespace

char* SwapExecPath() { return ExecPath; }
uint8_t* SwapExecTail() { return PspCommandTail; }

uint16_t SwapImageBytes() { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__swap_bytes)); }

bool SwapToXms(uint16_t kilobytes) {
    uint16_t ax = 0x4300;
    asm volatile("int $0x2F" : "+a"(ax) : : "memory", "cc");
    if (static_cast<uint8_t>(ax) != 0x80) return false;
    uint16_t segment, offset;
    asm volatile("pushw %%es\n\t"
                 "int $0x2F\n\t"
                 "movw %%es, %%ax\n\t"
                 "popw %%es"
                 : "=a"(segment), "=b"(offset)
                 : "a"(0x4310)
                 : "memory", "cc");
    XmsEntry[0] = offset;
    XmsEntry[1] = segment;
    uint16_t handle = kilobytes;
    if (XmsCall(0x0900, handle) != 1) return false;
    XmsHandle = handle;
    XmsSaveMove[4] = PrefixSeg;  // source segment
    XmsSaveMove[5] = handle;     // destination handle
    XmsLoadMove[2] = handle;     // source handle
    XmsLoadMove[7] = PrefixSeg;  // destination segment
    Medium = MediumXms;
    return true;
}

bool SwapToFile(const char* directory) {
    uint8_t i = 0;
    for (; directory[i] != 0 && i < SwapDirectoryMax; ++i) SwapPath[i] = directory[i];
    SwapPath[i] = 0;
    uint16_t ax = 0x5A00, carry;
    asm volatile("int $0x21\n\t"
                 "sbbw %0, %0"
                 : "=r"(carry), "+a"(ax)
                 : "c"(0), "d"(Near(SwapPath))
                 : "memory", "cc");
    if (carry) return false;
    FileHandle = ax;
    Medium = MediumFile;
    return true;
}

int16_t SwapExecRaw(uint16_t ownEnvironment) {
    SwapOwnEnvironment = ownEnvironment;
    ExecBlock[2] = ExecBlock[4] = ExecBlock[6] = PrefixSeg;
    uint32_t result;
    // The child and the resident part may change any register, upper
    // halves included; the resident part keeps DS and ES.
    asm volatile("pushl %%ebp\n\t"
                 "calll SwapRun\n\t"
                 "popl %%ebp"
                 : "=a"(result)
                 :
                 : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
    return static_cast<int16_t>(result);
}
