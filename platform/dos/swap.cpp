// The swap medium and the DOS calls around it; the save, the exec and the
// reload themselves run in resident.S.
#include "platform/swap.h"
#include "platform/dos_services.h"
#include "platform/dos/int_call.h"
#include "platform/dos/resident.h"

// Resident data (platform/dos/resident.h), the PSP's strings
// (platform/swap_layout.h) and link-time sizes (resident.S, link.ld).
struct [[gnu::packed]] XmsMoveBlock {
    uint32_t length;
    uint16_t sourceHandle;
    uint16_t sourceOffset;   // with handle 0, an offset and a segment
    uint16_t sourceSegment;
    uint16_t destinationHandle;
    uint16_t destinationOffset;
    uint16_t destinationSegment;
};
static_assert(sizeof(XmsMoveBlock) == ARENA_XMS_MOVE_BYTES &&
                  __builtin_offsetof(XmsMoveBlock, length) == ARENA_XMS_MOVE_LENGTH &&
                  __builtin_offsetof(XmsMoveBlock, sourceHandle) == ARENA_XMS_MOVE_SOURCE_HANDLE &&
                  __builtin_offsetof(XmsMoveBlock, sourceOffset) == ARENA_XMS_MOVE_SOURCE_OFFSET &&
                  __builtin_offsetof(XmsMoveBlock, destinationHandle) ==
                      ARENA_XMS_MOVE_DESTINATION_HANDLE &&
                  __builtin_offsetof(XmsMoveBlock, destinationOffset) ==
                      ARENA_XMS_MOVE_DESTINATION_OFFSET,
              "XMS function 0Bh reads the move structure with this layout");

struct [[gnu::packed]] ExecParameterBlock {
    uint16_t environment;  // 0: a copy of the block the PSP's word 2Ch names
    uint16_t tailOffset;
    uint16_t tailSegment;
    uint16_t fcb1Offset;
    uint16_t fcb1Segment;
    uint16_t fcb2Offset;
    uint16_t fcb2Segment;
};
static_assert(sizeof(ExecParameterBlock) == 14 &&
                  __builtin_offsetof(ExecParameterBlock, tailOffset) == 2 &&
                  __builtin_offsetof(ExecParameterBlock, fcb1Offset) == 6 &&
                  __builtin_offsetof(ExecParameterBlock, fcb2Offset) == 10,
              "INT 21h AX=4B00h reads the parameter block with this layout");

extern "C" {
extern SwapMedium Medium;
extern uint16_t XmsEntry[2];  // offset, segment
extern uint16_t Handle;
extern uint16_t OwnEnvironment;
extern uint16_t OwnHeader;
extern uint16_t CopySegment;
extern uint16_t CopyParagraphs;
extern char __swap_bytes[];
extern char __resident_end[];
// The save's move runs before the rest leaves: it need not stay.
XmsMoveBlock XmsSaveMove;
RESIDENT XmsMoveBlock XmsLoadMove;
RESIDENT ExecParameterBlock ExecBlock;
}

namespace {

// The PSP's bytes at `offset`, in the program's own segment.
inline char* InPsp(uint16_t offset) { return reinterpret_cast<char*>(offset); }

// XMS function AH with DX; gives AX (1 for success) and DX.
uint16_t XmsCall(uint16_t ax, uint16_t& dx) {
    asm volatile("lcallw *%%cs:XmsEntry" : "+a"(ax), "+d"(dx) : : "ebx", "memory", "cc");
    return ax;
}

}  // namespace

uint16_t SwapImageBytes() { return Near(__swap_bytes); }

// Fatal's steps are fixed in resident.S; nothing to record.
void SwapExitStepPushed(ExitStep) {}
void SwapExitStepPopped() {}

bool SwapToXms(uint16_t kilobytes) {
    Registers r;
    r.ax = 0x4300;
    IntCall<0x2F, UsesAx>(r);
    if (static_cast<uint8_t>(r.ax) != 0x80) return false;
    Registers entry;
    entry.ax = 0x4310;
    IntCall<0x2F, UsesBx | UsesEs>(entry);
    XmsEntry[0] = entry.bx;
    XmsEntry[1] = entry.es;
    uint16_t handle = kilobytes;
    if (XmsCall(0x0900, handle) != 1) return false;
    const uint32_t length = SwapImageBytes();
    const uint16_t rest = Near(__resident_end);
    XmsSaveMove = {length, 0, rest, PrefixSeg, handle, 0, 0};
    XmsLoadMove = {length, handle, 0, 0, 0, rest, PrefixSeg};
    return true;
}

bool SwapToFile(const char* directory) {
    char* path = InPsp(ARENA_PSP_SWAP_PATH);
    uint8_t i = 0;
    for (; directory[i] != 0; ++i) {
        if (i == SwapDirectoryMax) return false;
        path[i] = directory[i];
    }
    path[i] = 0;
    Registers r;
    r.ax = 0x5A00;
    r.dx = Near(path);  // CX = 0: a normal file
    if (IntCall<0x21, UsesCx | UsesDx>(r)) return false;
    Handle = r.ax;
    return true;
}

SwapExecResult SwapExec(const char* asciizPath, const uint8_t* commandTail, uint16_t ownEnvironment,
                        bool ownBlock, SwapMedium medium, uint16_t copy, uint16_t copyParagraphs) {
    char* path = InPsp(ARENA_PSP_EXEC_PATH);
    for (uint8_t i = 0; i < ExecPathBytes; ++i) path[i] = asciizPath[i];
    char* tail = InPsp(ARENA_PSP_EXEC_TAIL);
    for (uint8_t i = 0; i < ExecTailBytes; ++i) tail[i] = static_cast<char>(commandTail[i]);
    // Both FCBs as DOS parses an empty tail into them: drive 0, a blank
    // name (AH=29h fills no more than these 12 bytes).
    char* fcb = InPsp(ARENA_PSP_FCB);
    fcb[0] = 0;
    for (uint8_t i = 1; i < ARENA_FCB_BYTES; ++i) fcb[i] = ' ';
    ExecBlock = {0, ARENA_PSP_EXEC_TAIL, PrefixSeg, ARENA_PSP_FCB, PrefixSeg, ARENA_PSP_FCB,
                 PrefixSeg};
    Medium = medium;
    OwnEnvironment = ownEnvironment;
    // Another's block is named as it was: the header of the program's own
    // block names the program's PSP while the program runs.
    OwnHeader = static_cast<uint16_t>((ownBlock ? ownEnvironment : PrefixSeg) - 1);
    CopySegment = copy;
    CopyParagraphs = copy != 0 ? copyParagraphs : 0;
    uint16_t result;
    // The child and the resident part may change any register, upper
    // halves included; the resident part keeps DS and ES, and EBP is
    // saved here.
    asm volatile("pushl %%ebp\n\t"
                 "calll SwapRun\n\t"
                 "popl %%ebp"
                 : "=a"(result)
                 :
                 : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
    return {static_cast<int16_t>(result), CopySegment};
}
