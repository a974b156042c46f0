// The one way the DOS target calls DOS, the XMS driver's multiplex and the
// BIOS wait: a software interrupt with its registers in and out, the carry
// read here and nowhere else.  (The video and keyboard BIOS calls, which
// answer without the carry, are console.cpp's own.)
#pragma once
#include <stdint.h>

// The offset of a near pointer in the program's segment.
inline uint16_t Near(const void* p) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// The registers of a call, in and out.  AX always takes part; the others
// only when the call names them in its `Uses` (below), so that the
// compiler keeps what it holds in the rest.  DOS, the multiplex and the
// BIOS keep every register they do not answer in.
struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0;
    uint16_t es = 0;  // in and out
    uint16_t ds = 0;  // in
};

// The registers besides AX that a call takes or gives.  The shapes below
// are those of the calls made; a new one is added here.
enum Uses : uint8_t {
    UsesAx = 0,
    UsesBx = 1,
    UsesCx = 2,
    UsesDx = 4,
    UsesSi = 8,
    UsesEs = 16,
    UsesDs = 32,
};

// INT `Vector` with `r`; gives the carry flag as the call left it (true:
// the call failed, DOS's error code in AX).
template <uint8_t Vector, uint8_t With>
[[gnu::always_inline]] inline bool IntCall(Registers& r) {
    bool carry;
    if constexpr (With == UsesAx) {
        asm volatile("int %[vector]"
                     : "=@ccc"(carry), "+a"(r.ax)
                     : [vector] "i"(Vector)
                     : "memory");
    } else if constexpr (With == UsesBx) {
        asm volatile("int %[vector]"
                     : "=@ccc"(carry), "+a"(r.ax), "+b"(r.bx)
                     : [vector] "i"(Vector)
                     : "memory");
    } else if constexpr (With == (UsesBx | UsesDx)) {
        asm volatile("int %[vector]"
                     : "=@ccc"(carry), "+a"(r.ax), "+b"(r.bx), "+d"(r.dx)
                     : [vector] "i"(Vector)
                     : "memory");
    } else if constexpr (With == (UsesBx | UsesCx | UsesDx)) {
        asm volatile("int %[vector]"
                     : "=@ccc"(carry), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
                     : [vector] "i"(Vector)
                     : "memory");
    } else if constexpr (With == (UsesCx | UsesDx)) {
        asm volatile("int %[vector]"
                     : "=@ccc"(carry), "+a"(r.ax), "+c"(r.cx), "+d"(r.dx)
                     : [vector] "i"(Vector)
                     : "memory");
    } else if constexpr (With == UsesDx) {
        asm volatile("int %[vector]"
                     : "=@ccc"(carry), "+a"(r.ax), "+d"(r.dx)
                     : [vector] "i"(Vector)
                     : "memory");
    } else if constexpr (With == (UsesDx | UsesSi)) {
        asm volatile("int %[vector]"
                     : "=@ccc"(carry), "+a"(r.ax), "+d"(r.dx), "+S"(r.si)
                     : [vector] "i"(Vector)
                     : "memory");
    } else if constexpr (With == (UsesDx | UsesDs)) {
        asm volatile("pushw %%ds\n\t"
                     "movw %w[ds], %%ds\n\t"
                     "int %[vector]\n\t"
                     "popw %%ds"
                     : "=@ccc"(carry), "+a"(r.ax), "+d"(r.dx)
                     : [vector] "i"(Vector), [ds] "r"(r.ds)
                     : "memory");
    } else if constexpr (With == UsesEs) {
        asm volatile("pushw %%es\n\t"
                     "movw %w[es], %%es\n\t"
                     "int %[vector]\n\t"
                     "movw %%es, %w[es]\n\t"
                     "popw %%es"
                     : "=@ccc"(carry), "+a"(r.ax), [es] "+r"(r.es)
                     : [vector] "i"(Vector)
                     : "memory");
    } else if constexpr (With == (UsesBx | UsesEs)) {
        asm volatile("pushw %%es\n\t"
                     "movw %w[es], %%es\n\t"
                     "int %[vector]\n\t"
                     "movw %%es, %w[es]\n\t"
                     "popw %%es"
                     : "=@ccc"(carry), "+a"(r.ax), "+b"(r.bx), [es] "+r"(r.es)
                     : [vector] "i"(Vector)
                     : "memory");
    } else {
        static_assert(With == UsesAx, "a shape of call not written out above");
    }
    return carry;
}
