/*
 * Drives SetEnvVar and DeleteEnvVar on an environment block in simulated DOS memory and compares
 * every byte afterwards, including a filled guard behind the block. Each test writes an image at a
 * fixed segment with a memory control block (MCB) before it, calls the editor, then compares the
 * memory with a handwritten image, with a snapshot taken before the call, or with a list of
 * entries that gets the same edits. Machine state is global, so it is reset before each test, case
 * and random round. The read and write watches are switched on around the edits in two of the
 * tests, to count accesses outside the allowed windows.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "environment/environment.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/machine.h"
#include "tests/host/support.h"

namespace {

// The block's MCB takes the paragraph just below this segment, so the paragraph before Block
// belongs to the tests too.
const uint16_t Block = 0x3000;
const uint16_t Guard = 64;       // bytes behind the capacity that must not change
const uint8_t Filler = 0xEE;     // the block's bytes before the test writes its image


// The count is explicit because a plain conversion from const char* would stop at the first zero
// byte, and these images are full of them. It must match the bytes written: "A=1\0\0" is 5.
std::string Z(const char* bytes, size_t n) { return std::string(bytes, n); }

// A block of `paragraphs` paragraphs holding `image`, the rest of it and
// the guard behind it filled.
void PutBlock(uint16_t paragraphs, const std::string& image) {
    // The size given here is the capacity the editor has to respect: paragraphs times 16 bytes,
    // with the guard lying outside it.
    sim::PutMcb(Block - 1, 'M', 0x0500, paragraphs);
    FillBytes(Block, 0, static_cast<uint16_t>(paragraphs * 16 + Guard), Filler);
    for (size_t i = 0; i < image.size(); ++i)
        PokeByte(Block, static_cast<uint16_t>(i), static_cast<uint8_t>(image[i]));
}

// Takes in the guard as well as the block, so one comparison also catches a write behind the
// capacity.
std::string Memory(uint16_t paragraphs) {
    return sim::ReadBytes(Block, 0, static_cast<uint16_t>(paragraphs * 16 + Guard));
}

// The memory a test expects: `image`, then what PutBlock left there.
std::string Expected(uint16_t paragraphs, const std::string& image) {
    // Mirrors PutBlock: filler over block and guard, then the image from offset 0. The image has
    // to fit the block, as its bytes replace the same number of filler bytes and the total length
    // stays the same.
    std::string m(paragraphs * 16 + Guard, static_cast<char>(Filler));
    return m.replace(0, image.size(), image);
}

// One edit of one block. For a delete, `value` and `result` are ignored and only the memory is
// compared.
struct EditCase {
    const char* what;
    std::string before;
    uint16_t paragraphs;
    const char* name;
    bool set;           // SetEnvVar with `value`, else DeleteEnvVar
    std::string value;
    bool result;        // of SetEnvVar
    std::string after;  // empty: unchanged
};

class EnvironmentEditTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
};

TEST_F(EnvironmentEditTest, SetAndDeleteCases) {
    const std::string trailer = Z("\x01\0C:\\T.COM\0", 12);
    // Entries of 7 and 8 bytes plus the final zero make 16, exactly one paragraph with no byte to
    // spare.
    const std::string full = Z("A=1234\0B=12345\0\0", 16);
    // Expected images include the stale bytes an edit leaves behind the new final zero. Deleting B
    // from "A=1\0B=2\0C=3\0\0" moves the five bytes "C=3\0\0" down by four, and the old "=3\0\0"
    // remains at offsets 9 to 12.
    const EditCase cases[] = {
        {"delete in the middle: the rest moves down, stale bytes and trailer stay",
         Z("A=1\0B=2\0C=3\0\0", 13) + trailer, 4, "B", false, "", true,
         Z("A=1\0C=3\0\0=3\0\0", 13) + trailer},
        {"delete the last entry: only the final zero moves",
         Z("A=1\0B=2\0C=3\0\0", 13) + trailer, 4, "C", false, "", true,
         Z("A=1\0B=2\0\0=3\0\0", 13) + trailer},
        {"two entries of one name: the first goes",
         Z("A=1\0B=2\0A=3\0\0", 13), 1, "A", false, "", true, Z("B=2\0A=3\0\0=3\0\0", 13)},
        {"names are case-sensitive", Z("PATH=C:\\DOS\0\0", 13), 1, "path", false, "", true, ""},
        {"PATH is not PATHEXT", Z("PATHEXT=.COM\0PATH=C:\\DOS\0\0", 26), 2, "PATH", false, "", true,
         Z("PATHEXT=.COM\0\0ATH=C:\\DOS\0\0", 26)},
        {"an empty name matches only a string beginning with =",
         Z("=C:=C:\\\0A=1\0\0", 13), 1, "", false, "", true, Z("A=1\0\0:\\\0A=1\0\0", 13)},
        {"a name absent: delete changes nothing", Z("A=1\0\0", 5), 1, "B", false, "", true, ""},
        {"empty value in a full block removes the entry", full, 1, "B", true, "", true,
         Z("A=1234\0\0=12345\0\0", 16)},
        {"empty value for an absent name in a full block", full, 1, "C", true, "", true, ""},
        {"an existing variable goes to the end", Z("A=1\0B=2\0\0", 9), 1, "A", true, "9", true,
         Z("B=2\0A=9\0\0", 9)},
        {"the same value also goes to the end", Z("A=1\0B=2\0\0", 9), 1, "A", true, "1", true,
         Z("B=2\0A=1\0\0", 9)},
        {"a change that fills the block to its last byte", Z("A=1\0\0", 5), 1, "B", true,
         "12345678", true, Z("B=12345678\0\0", 12).insert(0, Z("A=1\0", 4))},
        {"one byte more is refused", Z("A=1\0\0", 5), 1, "B", true, "123456789", false, ""},
        {"a full block: the same length passes", full, 1, "A", true, "9999", true,
         Z("B=12345\0A=9999\0\0", 16)},
        {"a full block: a shorter value passes", full, 1, "B", true, "1", true,
         Z("A=1234\0B=1\0\0" "45\0\0", 16)},
        {"a full block: a longer value is refused", full, 1, "A", true, "12345", false, ""},
        {"a full block: a new variable is refused", full, 1, "C", true, "1", false, ""},
        {"a block beginning with two zeros gets the entry at offset 0", Z("\0\0", 2), 1, "A", true,
         "1", true, Z("A=1\0\0", 5)},
        {"a block whose first byte is zero, the trailer behind it",
         Z("\0", 1) + trailer + Z("\0", 1), 2, "A", true, "1", true,
         Z("A=1\0\0", 5) + trailer.substr(4) + Z("\0", 1)},
        {"an entry of 124 characters of name and value fits",
         Z("A=1\0\0", 5), 9, "NAME", true, std::string(120, 'v'), true,
         Z("A=1\0", 4) + "NAME=" + std::string(120, 'v') + Z("\0\0", 2)},
        {"an entry over 124 characters is refused, not cut",
         Z("A=1\0\0", 5), 9, "NAME", true, std::string(121, 'v'), false, ""},
        {"an MCB granting less than the strings: set refused",
         Z("A=12345678\0B=12345678\0\0", 23), 1, "A", true, "1", false, ""},
        {"an MCB granting less than the strings: delete refused",
         Z("A=12345678\0B=12345678\0\0", 23), 1, "A", false, "", true, ""},
    };
    for (const EditCase& c : cases) {
        sim::Reset();
        PutBlock(c.paragraphs, c.before);
        const std::string before = Memory(c.paragraphs);
        if (c.set) {
            EXPECT_EQ(SetEnvVar(S(c.name), S(c.value), Block), c.result) << c.what;
        } else {
            DeleteEnvVar(S(c.name), Block);
        }
        // An empty `after` means the snapshot must still hold, which is how refused sets and
        // deletes of absent names are checked.
        const std::string expected = c.after.empty() ? before : Expected(c.paragraphs, c.after);
        EXPECT_EQ(Memory(c.paragraphs), expected) << c.what;
    }
}

TEST_F(EnvironmentEditTest, ABlockWithoutAPairOfZerosIn32KiBIsLeftAlone) {
    const uint16_t paragraphs = 0x0900;  // more than 32 KiB, so only the pair is missing
    sim::PutMcb(Block - 1, 'M', 0x0500, paragraphs);
    // Fills the block with "X=1" and a zero, over and over, so every zero inside it is followed by
    // an X and no pair ends the strings.
    for (uint16_t at = 0; at < paragraphs * 16; at = static_cast<uint16_t>(at + 4)) {
        PokeByte(Block, at, 'X');
        PokeByte(Block, static_cast<uint16_t>(at + 1), '=');
        PokeByte(Block, static_cast<uint16_t>(at + 2), '1');
        PokeByte(Block, static_cast<uint16_t>(at + 3), 0);
    }
    const std::string before = Memory(paragraphs);
    sim::M().readWatch.on = sim::M().writeWatch.on = true;
    // Reads may touch the MCB's 16 bytes and the block itself. No window is set for writes in this
    // test, since none is expected.
    sim::M().readWatch.windows = {{sim::Linear(Block - 1, 0), paragraphs * 16u + 16u}};
    EXPECT_FALSE(SetEnvVar(S("X"), S("2"), Block));
    EXPECT_FALSE(SetEnvVar(S("Y"), S("2"), Block));
    DeleteEnvVar(S("X"), Block);
    // Setting an empty value counts as a removal, so it reports success even though nothing is
    // changed here.
    EXPECT_TRUE(SetEnvVar(S("X"), S(""), Block));
    sim::M().readWatch.on = sim::M().writeWatch.on = false;
    EXPECT_EQ(sim::M().readWatch.violations, 0u);
    EXPECT_EQ(sim::M().writeWatch.violations, 0u);
    EXPECT_EQ(Memory(paragraphs), before);
}

// A block larger than 32 KiB takes an entry only while its final zero
// stays within the 32 KiB that the scans read (and that DOS allows an
// environment): behind it, the block would read as one without a final
// zero, and a copy of it as 32 KiB of strings with none.
TEST_F(EnvironmentEditTest, AnEntryInABlockOver32KiBEndsWithinTheScanBound) {
    const uint16_t paragraphs = 0x0950;  // 38,144 bytes
    struct Case {
        uint16_t finalZero;  // where the block's strings end
        std::string value;
        bool result;
    } cases[] = {
        // "A=", the value and its zero from the old final zero on, then the
        // new final zero: at 32,768 it is the last the scans find.
        {32768 - 5, "xy", true},
        {32768 - 5, "xyz", false},
        {32768 - 30, std::string(24, 'v'), true},
        {32700, std::string(100, 'v'), false},
    };
    for (const Case& c : cases) {
        // Strings of "B=..." up to the final zero.
        std::string image;
        // Entries are 100 bytes long until 200 or fewer remain, and the last takes the rest. For
        // 32,763 that is 326 entries of 100 and one of 163. The rest is always over 100, so length
        // - 3 cannot wrap below zero. Every name is B, so A is a new variable.
        while (image.size() < c.finalZero) {
            const size_t left = c.finalZero - image.size();
            const size_t length = left > 200 ? 100 : left;  // the last one takes the rest
            image += "B=" + std::string(length - 3, 'b') + std::string(1, '\0');
        }
        image += std::string(1, '\0');
        ASSERT_EQ(image.size(), c.finalZero + 1u);
        PutBlock(paragraphs, image);
        const std::string before = Memory(paragraphs);
        EXPECT_EQ(SetEnvVar(S("A"), S(c.value), Block), c.result) << c.finalZero << " " << c.value;
        if (c.result) {
            // The new final zero lies behind "A=", the value and its own zero: 32,763 + 2 + 3 =
            // 32,768 for "xy".
            EXPECT_EQ(EnvUsedSize(Block), c.finalZero + c.value.size() + 3) << c.finalZero;
            EXPECT_EQ(Str(GetEnvVar(S("A"), Block)), c.value);
        } else {
            EXPECT_TRUE(Memory(paragraphs) == before) << c.finalZero << " " << c.value;
        }
    }
}

// Random well-formed blocks of random capacity, random sets and deletes,
// each checked against a list of the entries the block should hold.
typedef std::vector<std::pair<std::string, std::string>> Entries;

// Each entry costs its name, its value, the equals sign and a zero, so "A=1" counts 4. A block
// needs one byte more than this sum, for the final zero.
uint32_t Size(const Entries& entries) {  // offset of the final zero
    uint32_t size = 0;
    for (const auto& e : entries) size += e.first.size() + e.second.size() + 2;
    return size;
}

// Reads the block back independently of the functions under test. It stops at an empty string or
// at the capacity, so a missing final zero cannot carry it into the guard.
Entries ReadEntries(uint16_t capacity) {
    Entries entries;
    uint16_t at = 0;
    while (at < capacity && PeekByte(Block, at) != 0) {
        std::string s;
        while (at < capacity && PeekByte(Block, at) != 0)
            s += static_cast<char>(PeekByte(Block, at++));
        ++at;
        // Splits at the first equals sign, because random values may contain more of them.
        size_t eq = s.find('=');
        entries.emplace_back(s.substr(0, eq), eq == std::string::npos ? "" : s.substr(eq + 1));
    }
    return entries;
}

// Removes one entry at most: with duplicates, the later ones stay, as the editor is expected to
// leave them.
void RemoveFirst(Entries& entries, const std::string& name) {
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->first == name) {
            entries.erase(it);
            return;
        }
}

TEST_F(EnvironmentEditTest, RandomEditsKeepTheBlockWellFormedAndWithinItsCapacity) {
    // A fixed seed makes each run repeat the same edits, so a failure can be reproduced.
    std::mt19937 random(1996);
    const char* names[] = {"A", "AB", "B", "PATH", "path", "PATHEXT", "PROMPT", "X1"};
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    auto text = [&](uint32_t length) {
        std::string s;
        // Gives characters from '!' to '~', never a zero, which would cut the entry in two.
        for (uint32_t i = 0; i < length; ++i) s += static_cast<char>(' ' + 1 + pick(94));
        return s;
    };
    uint32_t refused = 0, done = 0;
    for (int round = 0; round < 300; ++round) {
        sim::Reset();
        Entries model;
        // Names are drawn with repetition, so a starting block may hold the same name twice.
        for (uint32_t n = pick(6); n > 0; --n)
            model.emplace_back(names[pick(8)], text(1 + pick(40)));
        uint32_t used = Size(model);
        // Room for the strings and the final zero plus 0 to 199 spare bytes, rounded up to whole
        // paragraphs: 20 used and none spare gives 36 / 16 = 2 paragraphs.
        uint16_t paragraphs = static_cast<uint16_t>((used + 1 + pick(200) + 15) / 16);
        const uint16_t capacity = static_cast<uint16_t>(paragraphs * 16);
        std::string image;
        for (const auto& e : model) image += e.first + "=" + e.second + std::string(1, '\0');
        image += std::string(1, '\0');
        // A block without entries starts with two zeros.
        if (model.empty()) image += std::string(1, '\0');
        PutBlock(paragraphs, image);
        const std::string guard = sim::ReadBytes(Block, capacity, Guard);
        // Writes only inside the block; reads only from its MCB and itself.
        sim::M().writeWatch.windows = {{sim::Linear(Block, 0), capacity}};
        sim::M().readWatch.windows = {{sim::Linear(Block - 1, 0), capacity + 16u}};

        for (int step = 0; step < 40; ++step) {
            const std::string name = names[pick(8)];
            const std::string before = Memory(paragraphs);
            const uint32_t kind = pick(4);
            // Kind 0 deletes. Kind 3 draws up to 129 characters, enough to pass the limit of 124
            // for name and value; the others stay below 30. A drawn length of 0 makes a set with
            // an empty value.
            const std::string value = kind == 0 ? "" : text(pick(kind == 3 ? 130 : 30));
            bool expected = true;
            // The watches cover only the call under test, so the test's own reads of the guard are
            // not counted.
            sim::M().readWatch.on = sim::M().writeWatch.on = true;
            if (kind == 0 || value.empty()) {
                if (kind == 0) {
                    DeleteEnvVar(S(name), Block);
                } else {
                    EXPECT_TRUE(SetEnvVar(S(name), S(value), Block));
                }
                RemoveFirst(model, name);
            } else {
                // The change is tried on a copy, so a refused one leaves the model as it was. The
                // old entry goes first and its space counts as free, and the new one is appended
                // at the end.
                Entries next = model;
                RemoveFirst(next, name);
                next.emplace_back(name, value);
                expected = name.size() + value.size() <= 124 && Size(next) + 1 <= capacity;
                ASSERT_EQ(SetEnvVar(S(name), S(value), Block), expected)
                    << name << "=" << value << " in " << Size(model) << "+1 of " << capacity;
                if (expected) model = next;
            }
            sim::M().readWatch.on = sim::M().writeWatch.on = false;
            ASSERT_EQ(sim::M().writeWatch.violations, 0u) << "wrote outside the block";
            ASSERT_EQ(sim::M().readWatch.violations, 0u) << "read outside the block";
            if (!expected) {
                ++refused;
                ASSERT_EQ(Memory(paragraphs), before) << "a refused change wrote";
                continue;
            }
            ++done;
            // Compares order as well as content, so an entry put back in its old place would fail.
            ASSERT_EQ(ReadEntries(capacity), model);
            ASSERT_LE(Size(model) + 1, capacity);
            ASSERT_EQ(PeekByte(Block, static_cast<uint16_t>(Size(model))), 0);
            if (!model.empty()) {
                ASSERT_EQ(EnvUsedSize(Block), Size(model));
            }
            ASSERT_EQ(sim::ReadBytes(Block, capacity, Guard), guard) << "wrote behind the capacity";
            for (const char* n : names) {
                // The first entry of a name is the one a lookup must return; for an absent name
                // the expected text is empty.
                std::string want;
                for (const auto& e : model)
                    if (e.first == n) { want = e.second; break; }
                EnvString got = GetEnvVar(S(n), Block);
                ASSERT_EQ(std::string(got.text, got.length), want) << n;
            }
        }
    }
    // Both outcomes came up often enough to mean something.
    EXPECT_GT(refused, 500u);
    // Every completed step adds to one of the two counters, 12,000 in all for 300 rounds of 40
    // steps.
    EXPECT_GT(done, 5000u);
}

}  // namespace
