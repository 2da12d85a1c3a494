/*
 * Drives the Glyph script class with snippets of script and judges the result by the raw bytes
 * left on a sprite, so most checks ask whether two printings are equal or differ. printed() runs a
 * snippet that prints onto the sprite in the root slot out, and pixels() then copies that sprite's
 * bytes. The last test puts a fake in place of the glyph source and reads which font heights were
 * asked for.
 */
#include <gtest/gtest.h>

#include <string>

#include "api/sprite_class.h"
#include "tests/api/script_api_fixture.h"
#include "tests/stage/fake_glyphs.h"

namespace {

class GlyphClass : public test::ScriptApi {
protected:
    // The pixels of the script Sprite held by the root slot.
    std::string pixels(const std::string& global) {
        // A sprite without a store gives an empty string. The length is passed along because pixel
        // data holds zero bytes that would end a C string early.
        const Sprite& s = native<Sprite>(global, SpriteTypeTag());
        return s.Data() ? std::string(reinterpret_cast<const char*>(s.Data()), s.Size()) : "";
    }
    // What printing "あ" onto a fresh sprite gives after the settings.
    std::string printed(const std::string& settings, const std::string& print_args = "") {
        // Every call makes its own Glyph and sprite, so no setting leaks from one printing into
        // the next. print_args lands behind the position: ", -1" makes the call Print(out, "あ", 8,
        // 8, -1).
        run("local g = Glyph(); g.Size = 24; " + settings +
            " ::out <- Sprite(48, 48);"
            "g.Print(::out, \"あ\", 8, 8" +
            print_args + ");");
        return pixels("out");
    }
};

TEST_F(GlyphClass, BuildGivesOneSpritePerGlyphAndBuild2TheirOutlines) {
    // Build2 called before any Build returns an empty list, hence the leading 0 in the expected
    // text.
    run("g <- Glyph(); g.Size = 24; n0 <- g.Build2(0).len(); a <- g.Build(\"あい\");"
        "o <- g.Build2(0xFF0000);");
    EXPECT_EQ(text("n0 + \" \" + a.len() + \" \" + o.len()"), "0 2 2");
    EXPECT_TRUE(truth("a[0].avail && a[1].avail && o[0].width >= a[0].width"));
    EXPECT_TRUE(truth("g.PosX > 0"));
}

TEST_F(GlyphClass, SwitchesTakeTrueBoolsAndNonZeroIntegers) {
    const std::string plain = printed("");
    const std::string bold = printed("g.Bold = true;");
    // If nothing were drawn, all sprites would be zero bytes and the equalities below would hold
    // for no reason.
    ASSERT_NE(plain, std::string(plain.size(), '\0'));
    ASSERT_NE(plain, bold);
    EXPECT_EQ(printed("g.Bold = 2;"), bold);
    EXPECT_EQ(printed("g.Bold = \"x\";"), plain);
    EXPECT_EQ(printed("g.Bold = true; g.Bold = 0;"), plain);
}

TEST_F(GlyphClass, OutlineBelowZeroDrawsNoneAndZeroDrawsBlack) {
    const std::string plain = printed("");
    EXPECT_EQ(printed("", ", -1"), plain);
    EXPECT_EQ(printed("", ", -7"), plain);
    EXPECT_NE(printed("", ", 0"), plain);
}

TEST_F(GlyphClass, PrintStartsFromItsOwnPositionWhateverThePen) {
    EXPECT_EQ(printed("g.PosX = 30; g.PosY = 20;"), printed(""));
}

TEST_F(GlyphClass, SettingsAreWriteOnlyButThePen) {
    run("g <- Glyph(); g.PosX = 12; g.PosY = 34;");
    EXPECT_EQ(text("g.PosX + \" \" + g.PosY"), "12 34");
    // A refused name shows two texts: a plain read ends with the VM's index error, while a direct
    // _get call shows the text of the class.
    expect_errors({
        {"local z = g.Size;", "the index 'Size' does not exist"},
        {"g._get(\"Size\");", "unknown property Size"},
        {"g._set(\"size\", 3);", "unknown property size"},
        {"g.Print(Timer(), \"x\");", "Screen or Sprite expected"},
        {"g.Print(Sprite(8, 8));", ""},
        {"Glyph.Build.call(Timer(), \"x\");", "Glyph expected"},
    });
}

TEST_F(GlyphClass, SizeIsClampedBeforeTheFontIsMade) {
    test::FakeGlyphs fake;
    fake.shape_of = [](UINT) { return test::solid_shape(8, 8, 0, 8, 8); };
    // The sign survives the clamp: -100000 becomes -1024, and 24 passes unchanged. The fake
    // collects fonts over all three runs, so back() is compared.
    for (const auto& [size, height] : {std::pair{100000, 1024}, {-100000, -1024}, {24, 24}}) {
        SCOPED_TRACE(size);
        run("local g = Glyph(); g.Size = " + std::to_string(size) +
            "; g.Print(Sprite(8, 8), \"x\");");
        ASSERT_FALSE(fake.fonts_made.empty());
        EXPECT_EQ(fake.fonts_made.back().lfHeight, height);
    }
}

}  // namespace
