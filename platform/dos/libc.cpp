// The few library routines the compiler may call on its own.
#include <stddef.h>

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
    void* result = to;
    // REP MOVSB advances `to`, hence the copy kept in `result`; a zero count moves nothing.
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
    return result;
}

void* memmove(void* to, const void* from, size_t count) {
    // An ascending copy reads each byte before overwriting it when the target is not above the
    // source.
    if (to <= from) return memcpy(to, from, count);
    void* result = to;
    char* t = static_cast<char*>(to) + count - 1;
    const char* f = static_cast<const char*>(from) + count - 1;
    // From the last byte down, "abc" moved up by one copies c, b, a. CLD follows because compiled
    // code expects the direction flag clear.
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(t), "+S"(f), "+c"(count) : : "memory");
    return result;
}

void* memset(void* to, int value, size_t count) {
    void* result = to;
    asm volatile("rep stosb" : "+D"(to), "+c"(count) : "a"(value) : "memory");
    return result;
}

int memcmp(const void* a, const void* b, size_t count) {
    // Unsigned bytes make 80h compare above 7Fh.
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    for (size_t i = 0; i < count; ++i)
        if (x[i] != y[i]) return x[i] - y[i];
    return 0;
}

}
