// The compile hooks of the transition and effect commands.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/stage/command_harness.h"
#include "tests/support/log_capture.h"

namespace {

using test::compile_words;
using test::words_of;

// The one record a line compiles to, as "key=value" of the keys asked for; the error text when
// it fails.
std::string compile(const std::string& line, std::initializer_list<const char*> keys) {
    // Without a space, find returns npos and substr takes the whole line, leaving no words. "fade
    // 0" gives the keyword "fade" and the rest " 0".
    const std::string keyword = line.substr(0, line.find(' '));
    const std::string rest = line.size() > keyword.size() ? line.substr(keyword.size()) : "";
    try {
        auto records = compile_words(keyword, words_of(rest));
        if (records.size() != 1) return "records: " + std::to_string(records.size());
        std::string text;
        for (const char* key : keys) {
            ScriptCommand::Any& value = records[0][key];
            // Prints the text of a value when it has one and its number otherwise, so an empty
            // text shows up as a number.
            text += (text.empty() ? "" : " ") + std::string(key) + "=" +
                    (value.text.empty() ? std::to_string(value.number) : value.text);
        }
        return text;
    } catch (const std::runtime_error& error) {
        // The error text is returned like a record, so one table can hold both good and failing
        // lines.
        return error.what();
    }
}

// Times for "fade" and "wait" are given in seconds and kept in milliseconds, those for "wipe" are
// kept as written: "fade 2" is 2000, "wipe m 2" is 2. For "fade", zero, negative and too large
// values fall back to 500. "wait" keeps them, and 2147484 seconds wraps in 32 bits: 2147484000 -
// 4294967296 = -2147483296.
TEST(TransitionCommands, WordsCompileToTheirRecords) {
    // Takes the messages that the failing lines log, which would otherwise go to stderr or
    // ERROR.txt.
    test::LogCapture log;
    // When a word of one kind is repeated, the last mask name or colour wins, but "short" halves
    // the span each time: 250, 125, 62. "FADE" is accepted in capitals, while "Once" and "White"
    // are refused.
    struct Case {
        const char* line;
        std::initializer_list<const char*> keys;
        const char* expected;
    } cases[] = {
        {". x", {}, "無効なパラメータ"},
        {".", {"time"}, "time=0"},
        {"fade", {"time"}, "time=500"},
        {"fade 0", {"time"}, "time=500"},
        {"fade -1", {"time"}, "time=500"},
        {"fade 3000000", {"time"}, "time=500"},
        {"fade 2 9", {"time"}, "time=2000"},
        {"wait", {"time"}, "time=0"},
        {"wait -1", {"time"}, "time=-1000"},
        {"wait 2147484", {"time"}, "time=-2147483296"},
        {"wipe m", {"time", "fade", "name"}, "time=500 fade=0 name=m"},
        {"wipe m 2", {"time", "fade", "name"}, "time=2 fade=0 name=m"},
        {"wipe m 0", {"time"}, "time=500"},
        {"wipe 300", {"time"}, "マスクの指定が必要"},
        {"wipe FADE m n", {"time", "fade", "name"}, "time=500 fade=1 name=n"},
        {"page a b", {"time"}, "time=0"},
        {"shake", {"ax", "ay", "span"}, "ax=8 ay=8 span=250"},
        {"shake short short", {"span"}, "span=62"},
        {"shake once long", {"span"}, "span=50"},
        {"shake honly big", {"ax", "ay"}, "ax=16 ay=0"},
        {"shake vonly small", {"ax", "ay"}, "ax=0 ay=4"},
        {"shake Once", {}, "不正なオプション"},
        {"flash", {"color", "count"}, "color=16777215 count=1"},
        {"flash 3 青 白", {"color", "count"}, "color=16777215 count=3"},
        {"flash 赤 0", {"color", "count"}, "color=16711680 count=0"},
        {"flash White", {}, "不正なオプション"},
        {"flash pink", {}, "不正なオプション"},
    };
    for (const Case& c : cases) EXPECT_EQ(compile(c.line, c.keys), c.expected) << c.line;
}

}  // namespace
