// A JSON string of UTF-8 text, for the JSON of a dump and its programs.
#include "tools/arena-dump/arena_dump.h"

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        const uint8_t byte = static_cast<uint8_t>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20) {
            out += "\\u00" + DumpHex(byte, 2);
        } else {
            out += c;
        }
    }
    return out + "\"";
}
