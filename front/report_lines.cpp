/*
 * Expands report texts by copying runs of plain characters and formatting one value for each mark
 * between them; address lines reuse this for their tail.
 */
#include "front/report_lines.h"
#include "front/texts.h"
#include "runtime/hex.h"
#include "runtime/text_output.h"

const uint16_t* WriteReport(const char* text, const uint16_t* fields) {
    for (;;) {
        const char* run = text;
        while (static_cast<uint8_t>(*text) > FieldBytes) ++text;
        WriteText(run, static_cast<uint16_t>(text - run));
        const uint8_t mark = static_cast<uint8_t>(*text++);
        // The zero byte stops a run as a mark does, so the text before it is already written.
        if (mark == 0) return fields;
        const uint16_t value = *fields++;
        if (mark == FieldHexWord) {
            WriteString(HexWord(value));
        } else if (mark == FieldHexByte) {
            WriteString(HexByte(static_cast<uint8_t>(value)));
        } else {
            // Widened to 32 bits before the shift: FFFFh paragraphs of 16 bytes give 1048560,
            // which 16 bits cannot hold.
            WriteInt(mark == FieldBytes ? static_cast<int32_t>(value) << 4 : value,
                     mark == FieldNumber3 ? 3 : 0);
        }
    }
}

void WriteAddressLine(const char* label, uint16_t length, uint16_t segment, uint16_t offset) {
    WriteText(label, length);
    const uint16_t fields[] = {segment, offset};
    static_assert(FieldCount(AddressLineTail) == sizeof fields / sizeof fields[0]);
    WriteReport(AddressLineTail, fields);
}
