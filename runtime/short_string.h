// A length-prefixed byte string of fixed capacity, copied by value.
// Assigning or appending past the capacity keeps the first characters.
#pragma once
#include <stdint.h>

void StrAppendBytes(uint8_t& length, char* text, uint8_t capacity,
                    const char* source, uint16_t count);

template <uint8_t Capacity>
struct ShortString {
    uint8_t length;
    char text[Capacity];

    void Clear() { length = 0; }
    bool Empty() const { return length == 0; }
    void Append(const char* source, uint16_t count) {
        StrAppendBytes(length, text, Capacity, source, count);
    }
    template <uint8_t Other>
    void Append(const ShortString<Other>& other) { Append(other.text, other.length); }
    void Append(char c) { Append(&c, 1); }
    void Assign(const char* source, uint16_t count) { length = 0; Append(source, count); }
    template <uint8_t Other>
    void Assign(const ShortString<Other>& other) { Assign(other.text, other.length); }
};

// Builds a short string from a string literal (without its zero byte).
template <uint8_t Capacity, uint16_t N>
inline ShortString<Capacity> MakeShortString(const char (&literal)[N]) {
    ShortString<Capacity> s;
    s.Assign(literal, N - 1);
    return s;
}

template <uint8_t A, uint8_t B>
inline bool operator==(const ShortString<A>& a, const ShortString<B>& b) {
    if (a.length != b.length) return false;
    for (uint8_t i = 0; i < a.length; ++i)
        if (a.text[i] != b.text[i]) return false;
    return true;
}

// The text of an environment string's name or value, a command-line
// argument or a program's path: at most 127 characters, as much as a
// command line holds.
using EnvString = ShortString<127>;

