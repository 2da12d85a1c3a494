/*
 * Checks the game-side script functions inside the test process: run executes script code, and
 * text, number and truth evaluate an expression on the globals it left with `<-`. Data, ini and
 * picture files are written into the game folder before the script that reads them. error_of
 * returns the message of a script error, while an engine exception passes straight through it. The
 * last test swaps the global layer hooks and has to put them back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/error.h"
#include "game/section_hooks.h"
#include "tests/api/layered_pictures.h"
#include "tests/api/script_api_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/text.h"

namespace {

using ::testing::ElementsAre;

using GameFunctions = test::ScriptApi;

// The line holding only a space and a tab gives no row, and the last line counts although it has
// no line feed, so there are two rows.
TEST_F(GameFunctions, DataGivesRowsOfWordsSkippingCommentsAndEmptyLines) {
    Write("system/words.txt", test::from_hex("3B 63 0A 0A 61 20 20 62 09 63 0A 20 09 0A 64"));
    run("d <- data(\"words\"); n <- data(\"missing\");");
    EXPECT_EQ(text("d.len() + \" \" + d[0].len() + \" \" + d[0][0] + d[0][1] + d[0][2] + d[1][0]"),
              "2 3 abcd");
    EXPECT_EQ(number("n.len()"), 0);
}

TEST_F(GameFunctions, IniCutsAtTheFirstEqualsAndTheLastKeyWins) {
    Write("system/keys.txt", "k = v=w\n=x\nflag\nk2 = 1\n;c = 3\nk2 = 2\n");
    run("k <- ini(\"keys\"); n <- ini(\"missing\");");
    EXPECT_EQ(text("k.k + \"|\" + k.flag + \"|\" + k.k2 + \"|\" + k.len()"), "v=w||2|3");
    EXPECT_EQ(number("n.len()"), 0);
}

// event returns the code from before the call, so `a` is 0 although it sets ID_OK. Zero leaves the
// code alone, and only the low 16 bits are kept: 0x1FF01 becomes 0xFF01, which is 65281.
TEST_F(GameFunctions, EventReadsTheCodeAndReplacesItUnlessZero) {
    run("a <- event(ID_OK); b <- event(); c <- event(0); d <- event(0x1FF01); e <- event();");
    EXPECT_EQ(text("a + \" \" + b + \" \" + c + \" \" + d + \" \" + e"),
              "0 65281 65281 65281 65281");
}

// Calling _set and _get directly shows their own message; through `var.nosuch` the script machine
// replaces it with its usual one for a missing index.
TEST_F(GameFunctions, VarReachesPlacedVariablesAsIntegers) {
    run("def(\"G10\", \"score\", \"other\"); var.score = 2.9; s1 <- var.score; var.score = true;"
        "var.other = \"x\";");
    EXPECT_EQ(text("s1 + \" \" + var.score + \" \" + var.other"), "2 0 0");
    test::LogCapture log;
    EXPECT_EQ(error_of("var._set(\"nosuch\", 1);"), "unknown variable nosuch");
    EXPECT_EQ(error_of("var._get(\"nosuch\");"), "unknown variable nosuch");
    EXPECT_EQ(error_of("local x = var.nosuch;"), "the index 'nosuch' does not exist");
    EXPECT_EQ(error_of("def(\"\", \"a\");"), "アドレス表記が不正");  // the placing's own text
}

TEST_F(GameFunctions, StatesAndPathsGoThroughTheGameCore) {
    run("p <- SavePath(\"x.sav\"); q <- SavePath(\"a\\\\b\");");
    EXPECT_THAT(text("p"), ::testing::EndsWith("x.sav"));
    EXPECT_EQ(text("q"), "a\\b");
    expect_errors({
        {"SaveState(5);", ""},
        {"LoadState(Sprite());", "not a file"},
        {"SaveState(Timer());", "not a file"},
    });
}

TEST_F(GameFunctions, ImagesHandOutFramesByIndexAndName) {
    Write("system/btn.psd", test::button_psd());
    run("im <- Images(\"btn\");");
    // 11100 means that frames 0 and 1 and the name "button" give pictures, while -1 and 2 give
    // empty ones.
    EXPECT_EQ(number("(im[-1].avail ? 1 : 0) + (im[2].avail ? 10 : 0) + (im[\"button\"].avail ? "
                     "100 : 0) + (im[0].avail ? 1000 : 0) + (im[1].avail ? 10000 : 0)"),
              11100);
    run("im.Load(\"nosuch\");");  // a missing file keeps the frames
    EXPECT_TRUE(truth("im[1].avail"));
    EXPECT_TRUE(truth("!Images(\"nosuch\")[0].avail"));
    expect_errors({
        {"Images();", ""},
        {"Images(5);", ""},
    });
}

// With both files present the damaged two.mng is tried first and its failure is not covered up by
// falling back to the PSD. Naming the extension reaches two.psd directly.
TEST_F(GameFunctions, ImagesTryMngBeforePsd) {
    Write("system/two.psd", test::button_psd());
    Write("system/two.mng", "damaged");
    test::LogCapture log;
    // The decoder's failure passes through the script untouched.
    EXPECT_THROW(error_of("try { Images(\"two\"); } catch (e) {}"), std::runtime_error);
    EXPECT_THAT(log.lines(), ::testing::Contains(::testing::StartsWith("load error: two.mng")));
    EXPECT_TRUE(truth("Images(\"two.psd\")[0].avail"));
}

// The sprite was 2x2 before: a failed Load also drops the old picture.
TEST_F(GameFunctions, SpriteLoadOfAMissingPictureIsEmptyNotAnError) {
    run("s <- Sprite(2, 2); ok <- s.Load(\"missing\"); t <- Sprite(\"missing\", \"image\");");
    EXPECT_FALSE(truth("ok"));
    EXPECT_FALSE(truth("s.avail"));
    EXPECT_FALSE(truth("t.avail"));
}

}  // namespace

namespace {

// Layers whose section cannot be written.
class FailingLayers final : public LayerSectionHooks {
public:
    void Save(stream_out&) override { throw_error("layers: cannot save"); }
    std::unique_ptr<StagedSection> Parse(stream_in&) override { return nullptr; }
    void Commit(StagedSection&) override {}
    void Clear() override {}
};

// SaveState has to report the failure as false, and closing the file afterwards must not put the
// half-written state in place of the old bytes.
TEST_F(GameFunctions, AFailedSaveStateKeepsTheOldSave) {
    Write("old.sav", "old bytes");
    const std::string path = (game() / "old.sav").string();
    FailingLayers failing;
    LayerSectionHooks& before = layer_hooks();
    install_layer_hooks(&failing);
    test::LogCapture log;
    run("local f = file(\"" + path + "\", \"wb\"); saved <- SaveState(f); f = null;");
    // Goes before the ASSERT, which leaves the function on failure and would otherwise keep a
    // pointer to the dead local `failing` installed for later tests.
    install_layer_hooks(&before);
    ASSERT_FALSE(truth("saved"));
    std::ifstream in(game() / "old.sav", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old bytes");
}

}  // namespace
