/*
 * Turns an arbitrary byte string into a Plan: the fixed header first, then tagged records until
 * the data ends. A short header is filled with zeros, but a record whose fields are cut off ends
 * the parsing and is dropped, while the records before it stay in the plan. Repeated records
 * either add to a list or, where the plan has a single field for them, replace the earlier one.
 */
#include "fuzz/fuzz_input.h"

namespace {

// A cursor that keeps `at` within `size`, so the subtraction in Has cannot wrap. Byte and Word
// yield zeros past the end, whereas Bytes and Text return false.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at;

    bool Has(size_t n) const { return size - at >= n; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word() {
        uint8_t low = Byte();
        return static_cast<uint16_t>(low | Byte() << 8);
    }
    bool Bytes(size_t n, std::vector<uint8_t>& out) {
        if (!Has(n)) return false;
        out.assign(data + at, data + at + n);
        at += n;
        return true;
    }
    bool Text(std::string& out) {
        if (!Has(1)) return false;
        size_t n = Byte();
        if (!Has(n)) return false;
        out.clear();
        for (size_t i = 0; i < n && i < 127; ++i)
            out += data[at + i] ? static_cast<char>(data[at + i]) : '\x01';
        // The whole field is skipped even when the text is cut: with n = 200, 127 characters are
        // kept and the next field starts 200 bytes on.
        at += n;
        return true;
    }
};

}  // namespace

Plan ParsePlan(const uint8_t* data, size_t size) {
    Reader r{data, size, 0};
    Plan plan;
    plan.flags = r.Byte();
    plan.firstMcb = r.Word();
    plan.psp = r.Word();
    plan.childCode = r.Byte();
    plan.faultAfter = r.Word();
    while (r.Has(1)) {
        uint8_t tag = r.Byte();
        if (tag == 'P' || tag == 'F') {
            // Two words and the length byte, checked together because Word and Byte would
            // otherwise read zeros without a sign.
            if (!r.Has(5)) break;
            Patch patch;
            patch.segment = r.Word();
            uint16_t second = r.Word();
            size_t n = r.Byte();
            if (!r.Bytes(n, patch.bytes) || patch.bytes.empty()) break;
            patch.fill = tag == 'F';
            // The second word has two meanings: 0100h is an offset for 'P', but for 'F' a count of
            // 256 bytes.
            patch.offset = patch.fill ? 0 : second;
            patch.count = patch.fill ? second : static_cast<uint32_t>(n);
            plan.patches.push_back(patch);
        } else if (tag == 'A') {
            std::vector<uint8_t> text;
            if (!r.Has(1)) break;
            size_t n = r.Byte();
            if (!r.Bytes(n, text)) break;
            // An empty text still counts as a tail; hasTail tells it from having no such record.
            plan.hasTail = true;
            plan.tail.assign(text.begin(), text.end());
        } else if (tag == 'K') {
            if (!r.Has(4)) break;
            Key key;
            key.atMs = r.Word();
            key.ascii = r.Byte();
            key.scan = r.Byte();
            key.ctrlBreak = false;
            plan.keys.push_back(key);
        } else if (tag == 'B') {
            if (!r.Has(2)) break;
            plan.keys.push_back(Key{r.Word(), 0, 0, true});
        } else if (tag == 'S' || tag == 'D') {
            if (!r.Has(2)) break;
            Edit edit;
            edit.set = tag == 'S';
            edit.segment = r.Word();
            if (!r.Text(edit.name)) break;
            if (edit.set && !r.Text(edit.value)) break;
            plan.edits.push_back(edit);
        } else if (tag == 'V') {
            std::string name;
            std::string value;
            if (!r.Text(name) || !r.Text(value)) break;
            plan.variables.emplace_back(name, value);
        } else if (tag == 'E') {
            if (!r.Has(2)) break;
            // The modulo gives each byte a valid enumerator: 7 selects 1, OwnedByTheParent.
            plan.environmentWord = static_cast<EnvironmentWord>(r.Byte() % 6);
            const uint8_t type = r.Byte();
            plan.damagedType = type == 'M' || type == 'Z' ? 0 : type;
        } else if (tag == 'C') {
            if (!r.Has(1)) break;
            plan.deed = static_cast<Deed>(r.Byte() % 7);
        } else if (tag == 'X') {
            if (!r.Has(3)) break;
            plan.xmsFlags = r.Byte();
            plan.xmsFreeKilobytes = r.Word();
        } else if (tag == 'R') {
            if (!r.Has(4)) break;
            Drive drive;
            drive.drive = static_cast<uint8_t>(r.Byte() % 26);
            drive.flags = r.Byte();
            drive.freeKilobytes = r.Word();
            if (!r.Text(drive.current)) break;
            plan.drives.push_back(drive);
        } else if (tag == 'd') {
            std::string path;
            if (!r.Text(path)) break;
            plan.directories.push_back(path);
        } else {
            break;
        }
    }
    return plan;
}
