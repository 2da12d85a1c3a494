// The image commands' compile hooks turn words into layer actions; their run hooks only queue.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "stage/image_action.h"
#include "stage/image_port.h"
#include "stage/layers.h"
#include "tests/game/game_core_fixture.h"
#include "tests/stage/command_harness.h"
#include "tests/support/log_capture.h"

namespace {

using test::compile_words;
using test::words_of;

// A record as the non-zero fields it carries, in the order of the action's fields.
std::string describe(test::Record& record) {
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    // Zero fields are left out, so a move to the centre shows as "abs" without an mx.
    auto number = [&](const char* key, const char* label) {
        if (int32_t value = record[key].number)
            add(std::string(label) + " " + std::to_string(value));
    };
    number("delay", "d");
    number("accel", "c");
    if (record["absolute"].number) add("abs");
    number("mx", "mx");
    number("my", "my");
    number("sx", "sx");
    number("sy", "sy");
    number("swing", "sw");
    number("order", "o");
    if (!record["name"].text.empty()) add("name " + record["name"].text);
    if (!record["dir"].text.empty()) add("dir " + record["dir"].text);
    return "{" + text + "}";
}

// No records give an empty string, which differs from "{}", a record whose fields are all zero or
// empty.
std::string compile_img3(const std::string& words) {
    std::string text;
    for (test::Record& record : compile_words("img3", words_of(words)))
        text += (text.empty() ? "" : " ") + describe(record);
    return text;
}

// The layers alone, without a script VM: every word comes back from "ImageHook" as it went in.
class ImageCommands : public ::testing::Test {
protected:
    // The layers are global state, so each test sets them up anew and starts with empty queues.
    void SetUp() override { init_layers(); }
    void TearDown() override { exit_layers(); }
    test::LogCapture log_;
};

// The start-up list with the scripts' VM, for a hook of the game's own.
class ImageHookWords : public test::GameCoreTest {};

TEST_F(ImageCommands, WordsCompileToTheirActions) {
    const std::string b = "{o 1, name b}";
    // Symbols move by 50 a step and add up, so >3<1 is 150 - 50 = 100, while left and right place
    // the image absolutely in steps of 160. The plain duration is 250: slow doubles it, fast2
    // gives 250 / 3 = 83, and fast300 would fall to 0 but is held at 1. A huge slow count stops at
    // 2147483647. A name that is no keyword becomes an image with order 1, and so does "Center",
    // although "Right" and "LEFT3" still count as directions.
    struct Case {
        const char* words;
        std::string records;
    } cases[] = {
        {"", "{o 3}"},
        {"a", "{o 1, name a}"},
        {"keep a", "{name a}"},
        {"b left2", b + " {abs, mx -320}"},
        {"b to right", b + " {d 250, abs, mx 160}"},
        {"b to slow center", b + " {d 500, abs}"},
        {">>", "{d 250, mx 100}"},
        {"slow <2", "{d 500, mx -100}"},
        {"fast2 -", "{d 83, my 50}"},
        {"fast300 +", "{d 1, my -50}"},
        {"$3", "{d 250, sw 30}"},
        {"]2_", "{d 250, sx 100, sy 50}"},
        {"accel >>>", "{d 250, c 2, mx 150}"},
        {"accel !>>>", "{d 250, c 1, mx 150}"},
        {"decel to right", "{d 250, c 3, abs, mx 160}"},
        {"@>>", "{mx 100}"},
        {">3<1", "{d 250, mx 100}"},
        {"/night a", "{dir /night} {o 1, name a}"},
        {"/", "{dir /}"},
        {"clear front back", "{o 3} {o 1} {o 2}"},
        {"right0", "{abs, mx 160}"},
        {"rightmost", "{abs, mx 160}"},
        {"Right", "{abs, mx 160}"},
        {"LEFT3", "{abs, mx -480}"},
        {"Center", "{o 1, name Center}"},
        {"slowly >", "{d 500, mx 50}"},
        {"fast-1 >", "{d 125, mx 50}"},
        {"slow-2 >", "{d 500, mx 50}"},
        {"fast99999999999 >", "{d 1, mx 50}"},
        {"slow99999999999 >", "{d 2147483647, mx 50}"},
        {"to >", "{d 250, mx 50}"},
        {"flat decel normal >", "{d 250, c 3, mx 50}"},
    };
    for (const Case& c : cases) EXPECT_EQ(compile_img3(c.words), c.records) << c.words;
}

TEST_F(ImageCommands, AnUnknownSymbolInAMovementWordFails) {
    for (const char* words : {">x", "a >>q", "<1.5"}) {
        // A plain try block is used because the text of the error matters as well as its type. In
        // "a >>q" the first word is valid, yet the whole command fails.
        try {
            compile_img3(words);
            ADD_FAILURE() << words;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "不正な記号") << words;
        }
    }
}

TEST_F(ImageHookWords, EveryWordPassesThroughTheImageHook) {
    // What the hook returns is split into words again, at spaces, tabs and line ends. An empty
    // result drops the word and leaves no record, unlike a command without words, which compiles
    // to a clear.
    RunScript(
        "function ImageHook(word) {"
        "  if (word == \"g\") return \"keep  girl\";"
        "  if (word == \"z\") return \"\";"
        "  if (word == \"two\") return \"a\\tb\\r\\n\";"
        "  return word;"
        "}");
    EXPECT_EQ(compile_img3("g"), "{name girl}");
    EXPECT_EQ(compile_img3("z"), "");
    EXPECT_EQ(compile_img3("two"), "{o 1, name a} {o 1, name b}");
}

// Only the low byte of the curve and the order is kept: 0x102 becomes 2 and 0x301 becomes 1. Any
// non-zero "absolute" counts as true.
TEST_F(ImageCommands, ExecuteQueuesTheActionAndTakesLowBytes) {
    ScriptCommand::Param record;
    record["accel"].number = 0x102;
    record["order"].number = 0x301;
    record["absolute"].number = 5;
    record["mx"].number = -7;
    record["delay"].number = 90;
    record["name"].text = "a";
    record["dir"].text = "/d";
    test::IdleInstance instance;
    ScriptCommand::Find("img3")->Execute(instance, record);
    // The keyword's number is one less than its layer, since plain "img" has layer 0. So img3
    // queues on layer 4 and layer 3 stays empty.
    ASSERT_EQ(image_action(4).queue.size(), 1u);
    const Action& action = image_action(4).queue.back();
    EXPECT_EQ(action.curve, 2);
    EXPECT_EQ(action.order, 1);
    EXPECT_TRUE(action.absolute);
    EXPECT_EQ(action.dx, -7);
    EXPECT_EQ(action.duration, 90);
    EXPECT_EQ(action.name, "a");
    EXPECT_EQ(action.dir, "/d");
    EXPECT_TRUE(image_action(3).queue.empty());
}

TEST_F(ImageCommands, EachKeywordQueuesOnItsLayer) {
    // The names stand in layer order, as the index is used as the layer; layer_count must not
    // exceed the length of the list.
    const char* keywords[] = {"img",  "img0", "img1", "img2", "img3", "img4",
                              "img5", "img6", "img7", "img8", "img9"};
    for (int layer = 0; layer < layer_count; ++layer) {
        test::run_command(keywords[layer], "@>");
        // The queues are not emptied between commands, so after each one all layers up to the
        // current one hold a single action.
        for (int i = 0; i < layer_count; ++i)
            EXPECT_EQ(image_action(i).queue.size(), i <= layer ? 1u : 0u) << keywords[layer];
    }
}

// Turns the queued pointers back into layer numbers in queue order; a layer queued twice appears
// twice.
std::vector<int> pending_indices() {
    std::vector<int> indices;
    for (ImagePort* layer : pending_order())
        for (int i = 0; i < layer_count; ++i)
            if (layer == &image_port(i)) indices.push_back(i);
    return indices;
}

TEST_F(ImageCommands, ImgxQueuesOnlyActorLayersLastWordBackMost) {
    auto records = compile_words("imgx", words_of("2 1"));
    // The reversal is already in the record: for "2 1" the last word comes first, as layer 2, then
    // word 2 as layer 3.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["size"].number, 2);
    EXPECT_EQ(records[0]["id0"].number, 2);
    EXPECT_EQ(records[0]["id1"].number, 3);
    // A word n from 1 to 9 stands for layer n + 1. Other numbers and names are skipped without an
    // error, so "1 0 9" leaves 10 and 2. Repeats are kept.
    struct Case {
        const char* words;
        std::vector<int> pending;
    } cases[] = {
        {"2 1", {2, 3}}, {"0", {}},   {"-1", {}},      {"a", {}},
        {"10", {}},      {"9", {10}}, {"1 1", {2, 2}}, {"1 0 9", {10, 2}},
    };
    for (const Case& c : cases) {
        pending_order().clear();
        test::run_command("imgx", c.words);
        EXPECT_EQ(pending_indices(), c.pending) << c.words;
    }
}

// The clear goes straight into the action queues of the actor layers, so nothing is added to the
// pending order.
TEST_F(ImageCommands, ImgxAloneQueuesAClearOnEveryActorLayer) {
    test::run_command("imgx", "");
    for (int i = 0; i < layer_count; ++i) {
        ASSERT_EQ(image_action(i).queue.size(), i >= first_actor_layer ? 1u : 0u) << i;
        if (i >= first_actor_layer) {
            EXPECT_EQ(image_action(i).queue.front().order, order_clear);
        }
    }
    EXPECT_TRUE(pending_order().empty());
}

TEST_F(ImageCommands, FilterWordsSetTheTwoColours) {
    struct Case {
        const char* words;
        uint32_t add, sub;
    } cases[] = {
        {"夜", 0x000011, 0x111600},
        {"夕", 0x220000, 0x001022},
        {"闇", 0, 0x444444},
        {"night", 0, 0},
        {"", 0, 0},
        {"夜 夕", 0x000011, 0x111600},
    };
    for (const Case& c : cases) {
        // Both colours start from a value no case expects, so a 0 afterwards proves that the
        // command wrote it. Unknown and absent words write 0, and of two words the first one
        // counts.
        filter_add() = filter_sub() = 0xDEAD;
        test::run_command("filter", c.words);
        EXPECT_EQ(filter_add(), c.add) << c.words;
        EXPECT_EQ(filter_sub(), c.sub) << c.words;
    }
}

TEST_F(ImageCommands, RandomWordsRaiseNothingButTheSymbolError) {
    std::mt19937 random(20270101);
    // The alphabet mixes movement symbols, digits, letters and a space, which splits a word in
    // two. The byte 0x83 is a CP932 lead byte and can end up last, without its second half.
    const std::string alphabet = "!@$<>-+[]^_/0123456789abcdefghijklmnorstuvwxyzRLF \x83\x5A";
    for (int i = 0; i < 100000; ++i) {
        std::string word(1 + random() % 12, ' ');
        for (char& c : word) c = alphabet[random() % alphabet.size()];
        try {
            compile_words("img3", words_of(word));
        } catch (const std::runtime_error& error) {
            ASSERT_STREQ(error.what(), "不正な記号") << word;
        }
    }
}

}  // namespace
