/*
 * Tests the binary form in which script values are stored: a four-byte type tag, then a payload
 * that depends on the type, with containers holding key and value records in turn. Values go from
 * a script expression through the writer into bytes and back through the reader, and are compared
 * inside the VM. Further tests cover what the writer cuts or refuses and what the reader makes of
 * damaged bytes. In each case the reader has to push exactly one value, since its callers count on
 * that stack position.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqstdio.h>

#include <random>
#include <string>
#include <vector>

#include "base/buffer_io.h"
#include "base/memory_stream.h"
#include "squirrel/sqfile_stream.h"
#include "squirrel/veltra.h"
#include "tests/squirrel/veltra_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace {

using test::BytesAre;
using test::from_hex;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class ValueRecords : public ::testing::Test {
protected:
    // Plain gives the tests a class and an instance, two kinds of value whose content is not
    // stored.
    void SetUp() override { ASSERT_TRUE(test::run_script(vm, "class Plain {}")); }

    // Reads one record from the bytes; checks that exactly one value was pushed.
    void read(const std::string& bytes) {
        memory_in in(bytes.data(), uint32_t(bytes.size()));
        const SQInteger top = sq_gettop(vm.vm());
        vm.ReadValue(in);
        ASSERT_EQ(sq_gettop(vm.vm()), top + 1);
    }

    Veltra vm;
};

TEST_F(ValueRecords, WriteTheDocumentedBytesAndReadBack) {
    struct Case {
        const char* expression;
        const char* hex;
        const char* read_back;
    };
    // Numbers are little-endian and a string has a one-byte length. A container has a four-byte
    // count of pairs, and arrays store their indexes as keys too: [10, null] is count 2, then 0
    // with 10, then 1 with null. A value without a payload still takes up its four-byte tag, so
    // the records after it stay aligned.
    const Case cases[] = {
        {"5", "02 00 00 05 05 00 00 00", "5"},
        {"-2", "02 00 00 05 FE FF FF FF", "-2"},
        {"1.5", "04 00 00 05 00 00 C0 3F", "1.5"},
        {"true", "08 00 00 01 01", "true"},
        {"false", "08 00 00 01 00", "false"},
        {"null", "01 00 00 01", "null"},
        {"\"ab\"", "10 00 00 08 02 61 62", "\"ab\""},
        {"\"\"", "10 00 00 08 00", "\"\""},
        {"[]", "40 00 00 08 00 00 00 00", "[]"},
        {"{a = 1}", "20 00 00 0A 01 00 00 00 10 00 00 08 01 61 02 00 00 05 01 00 00 00", "{a = 1}"},
        {"[10, null]",
         "40 00 00 08 02 00 00 00 02 00 00 05 00 00 00 00 02 00 00 05 0A 00 00 00"
         " 02 00 00 05 01 00 00 00 01 00 00 01",
         "[10, null]"},
        // values without a payload: only the tag, and null when read
        {"{s = Plain()}", "20 00 00 0A 01 00 00 00 10 00 00 08 01 73 00 80 00 0A", "{s = null}"},
        {"Plain", "00 40 00 08", "null"},
        {"format", "00 02 00 08", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        test::LogCapture log;
        const std::string record = test::record_of(vm, c.expression);
        EXPECT_THAT(record, BytesAre(from_hex(c.hex)));
        Veltra::Section section(vm.vm());
        read(record);
        EXPECT_TRUE(test::top_equals(vm, c.read_back)) << test::top_text(vm);
        EXPECT_THAT(log.lines(), IsEmpty());
    }
}

// Random nested plain values, closures without free variables among them.
class value_generator {
public:
    explicit value_generator(uint32_t seed) : random_(seed) {}

    std::string value(int depth) {
        // From depth 4 on, only the first six cases can be picked. They hold no nested values, so
        // the recursion ends.
        switch (pick(depth < 4 ? 9 : 6)) {
            case 0:
                // The cast spreads the numbers over the whole signed range, negatives included.
                return std::to_string(int32_t(random_()));
            case 1:
                // The fractions are quarters, which binary floats hold exactly, so comparing after
                // the round trip needs no tolerance.
                return std::to_string(pick(4000) - 2000) + "." + std::to_string(pick(4) * 25);
            case 2:
                return text();
            case 3:
                return pick(2) ? "true" : "false";
            case 4:
                return "null";
            case 5:
                return "function(x) { return x * " + std::to_string(pick(100)) + "; }";
            case 6:
            case 7: {
                std::string items = "[";
                for (int i = pick(5); i > 0; --i) items += value(depth + 1) + (i > 1 ? ", " : "");
                return items + "]";
            }
            default: {
                std::string slots = "{";
                for (int i = pick(5); i > 0; --i)
                    slots += "k" + std::to_string(i) + " = " + value(depth + 1) + ", ";
                // An integer key now and then puts two key types into the same table.
                if (pick(2)) slots += "[" + std::to_string(pick(50)) + "] = " + value(depth + 1);
                return slots + "}";
            }
        }
    }

private:
    // n must be above 0, or the remainder divides by zero.
    int pick(int n) { return int(random_() % uint32_t(n)); }

    std::string text() {
        std::string s = "\"";
        // At most 19 letters, well under the 255 bytes a string record can hold, so no generated
        // string is cut.
        for (int i = pick(20); i > 0; --i) s += char('a' + pick(26));
        return s + "\"";
    }

    std::mt19937 random_;
};

TEST_F(ValueRecords, GeneratedValuesComeBackEqual) {
    // The fixed seed brings a failing expression back on the next run.
    value_generator generate(20270101);
    for (int i = 0; i < 300; ++i) {
        const std::string expression = generate.value(0);
        SCOPED_TRACE(expression);
        Veltra::Section section(vm.vm());
        buffer_io io;
        test::push_value(vm, expression);
        vm.WriteValue(io);
        io.seek(0);
        vm.ReadValue(io);
        EXPECT_TRUE(test::top_equals(vm, expression));
        // Nothing left over means the reader consumed exactly what the writer produced; equal
        // values alone would not show stray bytes at the end.
        EXPECT_EQ(io.remaining(), 0u);
    }
}

TEST_F(ValueRecords, ClosuresComeBackCallableThroughAScriptFile) {
    // After the closure's tag comes the VM's own bytecode stream, which opens with FA FA.
    EXPECT_THAT(test::record_of(vm, "function(x) { return x; }"),
                StartsWith(from_hex("00 01 00 08 FA FA")));
    test::TempDir dir;
    const std::string path = (dir.path() / "c.bin").string();
    SQFILE file = sqstd_fopen(path.c_str(), "wb+");
    ASSERT_NE(file, nullptr);
    {
        // The stream does not own the file, so it lives in an inner block and the handle is closed
        // after it. One handle serves both directions, hence the seek back to 0.
        sqfile_stream stream(file);
        Veltra::Section section(vm.vm());
        test::push_value(vm, "function(x) { return x * 2 + 1; }");
        vm.WriteValue(stream);
        stream.seek(0);
        vm.ReadValue(stream);
        // The expected closure has a different body, so the match is not on code; x * 2 + 1 gives
        // the same 7 for x = 3.
        EXPECT_TRUE(test::top_equals(vm, "function(x) { return 7; }"));
    }
    sqstd_fclose(file);
}

TEST_F(ValueRecords, WriterCutsCyclesDepthAndLongStrings) {
    struct Case {
        const char* script;
        const char* read_back;  // checked on the value read back, as `v`
        std::vector<std::string> log;
    };
    // A container met again inside itself becomes null. In the second case that happens at two
    // places, p[1] and q[0][1], but is logged once. Depth 200 is kept whole, and with 300 levels
    // the 201st becomes null. A string has room for 255 bytes and also ends at its first zero
    // byte, so "a\0b" keeps 1 of 3.
    const Case cases[] = {
        {"local t = {}; t.me <- t; return t;",
         "v.len() == 1 && v.me == null",
         {"Veltra::WriteValue: cyclic value written as null"}},
        {"local a = [1]; local t = {p = a, q = [a]}; a.append(t); return t;",
         "v.p[1] == null && v.q[0][1] == null",
         {"Veltra::WriteValue: cyclic value written as null"}},
        // shared without a cycle: written at each occurrence
        {"local a = {x = 1}; return [a, a];", "v[0].x == 1 && v[1].x == 1 && v[0] != v[1]", {}},
        {"local d = 1; for (local i = 0; i < 200; i++) d = [d]; return d;",
         "depth(v) == 200 && innermost(v) == 1",
         {}},
        {"local d = 1; for (local i = 0; i < 300; i++) d = [d]; return d;",
         "depth(v) == 200 && innermost(v) == null",
         {"Veltra::WriteValue: nesting over 200 written as null"}},
        {"local s = \"\"; for (local i = 0; i < 255; i++) s += \"a\"; return s;",
         "v.len() == 255",
         {}},
        {"local s = \"\"; for (local i = 0; i < 300; i++) s += \"a\"; return s;",
         "v.len() == 255",
         {"Veltra::WriteValue: string of 300 bytes cut to 255"}},
        {"return \"a\\0b\";", "v == \"a\"", {"Veltra::WriteValue: string of 3 bytes cut to 1"}},
    };
    // Both helpers follow element 0 down through nested arrays: one counts the levels, the other
    // returns what lies at the bottom.
    ASSERT_TRUE(test::run_script(vm,
                                 "function depth(v) { local n = 0; while (typeof v == \"array\") "
                                 "{ v = v[0]; n++; } return n; }"
                                 "function innermost(v) { while (typeof v == \"array\") v = v[0]; "
                                 "return v; }"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        test::LogCapture log;
        Veltra::Section section(vm.vm());
        buffer_io io;
        test::push_value(vm, "(function() { " + std::string(c.script) + " })()");
        // Taken after the value is pushed: the writer must leave that value in place and nothing
        // above it.
        const SQInteger top = sq_gettop(vm.vm());
        vm.WriteValue(io);
        EXPECT_EQ(sq_gettop(vm.vm()), top);
        EXPECT_EQ(log.lines(), c.log);
        io.seek(0);
        vm.ReadValue(io);
        test::run_script(vm, "function __check(v) { return " + std::string(c.read_back) + "; }");
        test::push_value(vm, "::__check");
        sq_pushroottable(vm.vm());
        // The stack now holds the value read, the check function and the root table, so -3 is the
        // value. It becomes the argument v, after the root table as this.
        sq_push(vm.vm(), -3);
        ASSERT_TRUE(SQ_SUCCEEDED(sq_call(vm.vm(), 2, SQTrue, SQFalse)));
        SQBool ok = SQFalse;
        sq_getbool(vm.vm(), -1, &ok);
        EXPECT_TRUE(ok);
    }
}

TEST_F(ValueRecords, RefusedClosureLeavesANullRecordAndTheNextRecordsIntact) {
    test::LogCapture log;
    // The first closure has a free variable, y, and cannot be stored. Its slot must hold a
    // complete null record with no partial bytecode, or the reader would take the leftovers for
    // index 1 and lose the 9.
    const std::string record = test::record_of(
        vm, "(function() { local y = 3; return [function(x) : (y) { return y; }, 9]; })()");
    EXPECT_THAT(record,
                BytesAre(from_hex("40 00 00 08 02 00 00 00 02 00 00 05 00 00 00 00 01 00 00 01"
                                  " 02 00 00 05 01 00 00 00 02 00 00 05 09 00 00 00")));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], StartsWith("Veltra::WriteValue: "));
}

TEST_F(ValueRecords, DamagedRecordsReadAsNullAndSayWhy) {
    struct Case {
        const char* name;
        const char* hex;
        const char* value;
        const char* log;  // nullptr: nothing logged
    };
    // An end of data before the first tag and an unknown tag give null silently, while a record
    // cut partway is logged. Counts are checked against the bytes left: a pair needs at least two
    // four-byte tags, so a count of 2 with 8 bytes left is refused. Damage inside a container
    // keeps the pairs already read and puts null for the value that was cut. The refused index 5
    // leaves an array of length 1 with its null untouched.
    const Case cases[] = {
        {"end of data at the first tag", "", "null", nullptr},
        {"unknown tag", "00 80 00 0A", "null", nullptr},
        {"any non-zero bool byte", "08 00 00 01 07", "true", nullptr},
        {"array index the VM refuses",
         "40 00 00 08 01 00 00 00 02 00 00 05 05 00 00 00 02 00 00 05 09 00 00 00", "[null]",
         nullptr},
        {"negative count", "40 00 00 08 FF FF FF FF", "null", "Veltra::ReadValue: negative count"},
        {"huge count", "40 00 00 08 FF FF FF 7F 02 00 00 05 00 00 00 00 02 00 00 05 00 00 00 00",
         "null", "Veltra::ReadValue: count beyond the data"},
        {"count one pair beyond", "20 00 00 0A 02 00 00 00 01 00 00 01 01 00 00 01", "null",
         "Veltra::ReadValue: count beyond the data"},
        {"cut tag", "02 00", "null", "Veltra::ReadValue: short record"},
        {"cut integer", "02 00 00 05 01 02", "null", "Veltra::ReadValue: short record"},
        {"cut float", "04 00 00 05 01", "null", "Veltra::ReadValue: short record"},
        {"cut bool", "08 00 00 01", "null", "Veltra::ReadValue: short record"},
        {"cut string", "10 00 00 08 05 61 62", "null", "Veltra::ReadValue: short record"},
        {"cut count", "20 00 00 0A 01 00", "null", "Veltra::ReadValue: short record"},
        {"table keeps the pairs up to the damage",
         "20 00 00 0A 02 00 00 00 10 00 00 08 01 61 02 00 00 05 01 00 00 00"
         " 10 00 00 08 01 62 02 00 00 05 01",
         "{a = 1, b = null}", "Veltra::ReadValue: short record"},
        {"array keeps the elements up to the damage",
         "40 00 00 08 02 00 00 00 02 00 00 05 00 00 00 00 02 00 00 05 07 00 00 00"
         " 02 00 00 05 01 00 00 00 02 00 00",
         "[7, null]", "Veltra::ReadValue: short record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        Veltra::Section section(vm.vm());
        read(from_hex(c.hex));
        EXPECT_TRUE(test::top_equals(vm, c.value)) << test::top_text(vm);
        if (c.log)
            EXPECT_THAT(log.lines(), ElementsAre(c.log));
        else
            EXPECT_THAT(log.lines(), IsEmpty());
    }
}

TEST_F(ValueRecords, DamagedClosureReadsAsNullWithTheReadersError) {
    // The streams break at different places: after the opening mark, at the mark itself, and right
    // after the tag.
    const char* const streams[] = {"00 01 00 08 FA FA 00 00", "00 01 00 08 41 41 41 41 41 41 41 41",
                                   "00 01 00 08"};
    for (const char* hex : streams) {
        SCOPED_TRACE(hex);
        test::LogCapture log;
        Veltra::Section section(vm.vm());
        read(from_hex(hex));
        EXPECT_EQ(sq_gettype(vm.vm(), -1), OT_NULL);
        // One line per failure: the closure reader's error is reported once, not again by the
        // value reader around it.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_THAT(log.lines()[0], StartsWith("Veltra::ReadValue: "));
    }
}

TEST_F(ValueRecords, ReaderStopsNestingAt200) {
    std::string bytes;
    // Each round adds 16 bytes: an array tag, a count of 1, and the index 0 as an integer record.
    // The element is whatever the next round adds, so the data nests 10000 deep and would take
    // recursion just as far without a limit.
    for (int i = 0; i < 10000; ++i)
        bytes += from_hex("40 00 00 08 01 00 00 00 02 00 00 05 00 00 00 00");
    bytes += from_hex("01 00 00 01");
    test::LogCapture log;
    read(bytes);
    int depth = 0;
    // Each step pushes element 0 of the array on top, so the loop ends at the first value that is
    // not an array, the null put in at the limit.
    while (sq_gettype(vm.vm(), -1) == OT_ARRAY) {
        sq_pushinteger(vm.vm(), 0);
        ASSERT_TRUE(SQ_SUCCEEDED(sq_get(vm.vm(), -2)));
        ++depth;
    }
    EXPECT_EQ(depth, 200);
    EXPECT_EQ(sq_gettype(vm.vm(), -1), OT_NULL);
    EXPECT_THAT(log.lines(), ElementsAre("Veltra::ReadValue: nesting over 200"));
}

// A replay corpus: every byte of a valid record mutated, and every cut, read without harm.
TEST_F(ValueRecords, MutatedRecordsPushExactlyOneValue) {
    // The value mixes nested tables and arrays, a string, a bool, a float and a closure, so the
    // changed bytes fall into tags, counts, lengths, numbers and bytecode.
    const std::string record = test::record_of(
        vm,
        "{a = [1, \"xy\", {b = true}], f = function(x) { return x + 1; }, c = 1.5, d = [[[]]]}");
    // Which message appears depends on the byte hit, so the lines are captured but not compared.
    test::LogCapture log;
    // The extremes matter most in counts: the outer count is 4, and 7F in its highest byte makes
    // it 2130706436, while FF or 80 makes it negative.
    const uint8_t replacements[] = {0x00, 0xFF, 0x7F, 0x80, 0x01};
    for (size_t i = 0; i < record.size(); ++i) {
        for (uint8_t r : replacements) {
            std::string mutated = record;
            mutated[i] = char(r);
            // Drops the value after each read, so hundreds of reads do not fill the VM stack.
            Veltra::Section section(vm.vm());
            read(mutated);
        }
        Veltra::Section section(vm.vm());
        // The cuts run from no bytes at all to one byte short of the full record.
        read(record.substr(0, i));
    }
}

}  // namespace
