// savdump against files built from the documented layout of "static.sav".
#include <gtest/gtest.h>

#include <string>

#include "tools/savdump/static_dump.h"

namespace {

std::string le32(uint32_t v) {
    std::string s;
    // Low byte first: 2000 (0x7D0) becomes D0 07 00 00.
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i) & 0xFF));
    return s;
}

std::string record(const std::string& name, uint32_t first, uint32_t last) {
    // One length byte, the name, then both block numbers, so "ch" takes 1 + 2 + 4 + 4 = 11 bytes.
    // A zero length byte in place of a record ends the history, which is why callers append '\0'.
    return char(name.size()) + name + le32(first) + le32(last);
}

// Magic, 2000 variables with the given values set, magic, then `history` as given.
std::string static_file(const std::map<int, int32_t>& values, const std::string& history) {
    std::string out = "RUVI";
    for (int i = 0; i < 2000; ++i) {
        const auto v = values.find(i);
        // Negative values are stored as two's complement: -7 becomes F9 FF FF FF. The variables
        // fill bytes 4 to 8003, so the history starts at byte 8008.
        out += le32(uint32_t(v == values.end() ? 0 : v->second));
    }
    return out + "RUVI" + history;
}

TEST(Savdump, HistoryRunsOfTheDocumentedExample) {
    // Read blocks 0, 1, 2, 5 and 7 of "a" are stored as the runs (0, 2), (5, 5), (7, 7).
    const std::string data =
        static_file({}, record("a", 0, 2) + record("a", 5, 5) + record("a", 7, 7) + '\0');
    std::string out;
    EXPECT_TRUE(savdump::describe(data, {}, out));
    EXPECT_EQ(out, "magic\nmagic\nrun \"a\" 0 2\nrun \"a\" 5 5\nrun \"a\" 7 7\nend\n");
}

TEST(Savdump, NamedVariablesShowEvenAtZeroOthersOnlyWhenSet) {
    const auto names = savdump::variable_names(
        "; comment\n.var G0 clears\n.var GF0 ch1_done ch2_done\n.var L0 local_one\n.var LF3 x\n");
    // G0 gives index 0, and GF0 gives 1000 with its second name going to 1001; the L0 and LF3
    // lines add nothing.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names.at(1001), "ch2_done");
    // The end byte is built with a count, because a "\0" literal would convert to an empty string.
    const std::string data = static_file({{1000, 1}, {5, -7}}, std::string(1, '\0'));
    std::string out;
    EXPECT_TRUE(savdump::describe(data, names, out));
    EXPECT_EQ(out,
              "magic\nvar 0 clears 0\nvar 5 -7\nvar 1000 ch1_done 1\nvar 1001 ch2_done 0\n"
              "magic\nend\n");
}

TEST(Savdump, DamagedFilesSayWhereTheyStop) {
    struct damaged_case {
        const char* name;
        std::string data;
        const char* last_line;
    };
    // 8008 bytes before the history, an 11-byte record and the end byte: 8020 in all. Cutting 3
    // bytes leaves 8017, which splits the record's last number, and the report names that number's
    // start, 8015. A wrong magic is reported at the byte after it, 4 or 8008.
    const std::string good = static_file({}, record("ch", 1, 4) + '\0');
    const damaged_case cases[] = {
        {"wrong first magic", "XXXX" + good.substr(4), "damaged: no section magic at byte 4\n"},
        {"variables cut", good.substr(0, 100), "damaged: variables cut short at byte 100\n"},
        {"second magic missing", good.substr(0, 8004) + "RUVX",
         "damaged: no section magic at byte 8008\n"},
        {"record cut", good.substr(0, good.size() - 3),
         "damaged: history record cut short at byte 8015\n"},
        {"no end record", good.substr(0, good.size() - 1), "damaged: no end record at byte 8019\n"},
        {"bytes after the end", good + "z", "damaged: bytes after the end record at byte 8020\n"},
    };
    for (const damaged_case& c : cases) {
        std::string out;
        EXPECT_FALSE(savdump::describe(c.data, {}, out)) << c.name;
        EXPECT_TRUE(out.ends_with(c.last_line)) << c.name << ": " << out;
    }
}

TEST(Savdump, NonAsciiNamesAreShownAsBytes) {
    // The second byte is itself a backslash, so it must be escaped too, or the output would be
    // ambiguous.
    const std::string data = static_file({}, record("\x95\x5C", 0, 0) + '\0');
    std::string out;
    EXPECT_TRUE(savdump::describe(data, {}, out));
    EXPECT_NE(out.find("run \"\\x95\\x5C\" 0 0\n"), std::string::npos) << out;
}

}  // namespace
