/*
 * Checks the Sprite script class: properties, constructor overloads, sizes, drawing, reduction and
 * picture files. Scripts keep their sprites in root slots, where sprite() fetches the native
 * object and pixel() reads one colour. Each test runs inside its own temporary folder, so scripts
 * can open files by bare name. Failures are compared by exact text where the text is fixed.
 */
#include "api/sprite_class.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/api/script_api_fixture.h"
#include "tests/image/png_fixture.h"
#include "tests/squirrel/veltra_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::SizeIs;
using ::testing::StartsWith;

class SpriteClass : public test::ScriptApi {
protected:
    SpriteClass() : in_dir(dir.path()) {}

    Sprite& sprite(const std::string& global) { return native<Sprite>(global, SpriteTypeTag()); }
    uint32_t pixel(const std::string& global, int x, int y) {
        const uint8_t* p = sprite(global).PixelAt(x, y);
        // Builds 0xAARRGGBB from bytes stored blue first, whatever the byte order of the machine.
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    // The order of these two members matters: in_dir is built from dir, and it is destroyed first,
    // while dir still exists.
    test::TempDir dir;
    test::ScopedCurrentDir in_dir;
};

TEST_F(SpriteClass, PropertiesReadAndWriteByTheirOwnRules) {
    run("function line(s) { return s.avail + \" \" + s.width + \" \" + s.height + \" \" + s.alpha"
        " + \" \" + s.x + \" \" + s.y; } s <- Sprite();");
    EXPECT_EQ(text("::line(s)"), "false 0 0 false 0 0");
    // alpha takes only a bool, so 1 leaves it false. x takes only a number, so true gives 0.
    run("s.Create(4, 2); s.alpha = 1; s.x = true; s.y = 7;");
    EXPECT_EQ(text("::line(s)"), "true 4 2 false 0 7");
    run("s.alpha = true; s.x = -3;");
    EXPECT_TRUE(truth("s.alpha"));
    EXPECT_EQ(number("s.x"), -3);
    // Only a direct _set call shows that a property is read-only; a plain assignment such as
    // s.height = 5 ends with the VM's index text.
    expect_errors({
        {"s._set(\"width\", 5);", "width is read-only"},
        {"s._set(\"avail\", true);", "avail is read-only"},
        {"s.height = 5;", "the index 'height' does not exist"},
        {"s._get(\"Width\");", "unknown property Width"},
        {"s._set(\"z\", 1);", "unknown property z"},
        {"Sprite._get.call(Timer(), \"width\");", "Sprite expected"},
    });
    EXPECT_EQ(error_of("local w = s.Width;"), "the index 'Width' does not exist");
}

TEST_F(SpriteClass, ConstructorPicksTheOverloadBySignature) {
    // b is copied before a.x is set, so its offset stays 0.
    run("a <- Sprite(2, 3); b <- Sprite(a); a.x = 4;");
    EXPECT_EQ(text("b.width + \"x\" + b.height + \" \" + b.x"), "2x3 0");
    // Calling the constructor again on a live instance replaces its picture. The subclass below
    // does so twice, and the last size, 16, wins.
    run("a.constructor(4, 5);");
    EXPECT_EQ(text("a.width + \"x\" + a.height"), "4x5");
    run("class Big extends Sprite { constructor() { Sprite.constructor(8, 8); "
        "Sprite.constructor(16, 16); } } big <- Big();");
    EXPECT_EQ(number("big.width"), 16);
    // The text names the signature that was looked up: x for the instance, then one letter per
    // argument, i for an integer and f for a float.
    expect_errors({
        {"Sprite(1.0, 2.0);", "not exists match for xff"},
        {"Sprite(5);", "not exists match for xi"},
        {"Sprite(2, 3, 4);", "not exists match for xiii"},
        {"Sprite(print);", "not exists match for x"},  // a native function has no letter
        {"Sprite(Timer());", "Sprite expected"},
        {"Sprite.constructor.call(Timer());", "constructor needs a Sprite instance"},
    });
}

TEST_F(SpriteClass, ErrorTextsAreCutAt255Bytes) {
    std::string call = "Sprite(0";
    for (int i = 1; i < 300; ++i) call += ", 0";
    const std::string error = error_of(call + ");");
    EXPECT_EQ(error.size(), 255u);
    // The fixed part takes 22 bytes, which leaves room for 233 of the 300 letters.
    EXPECT_EQ(error, "not exists match for x" + std::string(255 - 22, 'i'));
}

TEST_F(SpriteClass, CreateIgnoresEmptySizesAndRefusesHugeOnes) {
    // With -5 and -10 the product is a positive 50, so each side has to be checked on its own.
    run("z <- Sprite(); z.Create(-5, 10); z.Create(-5, -10); z.Create(0, 10);");
    EXPECT_FALSE(truth("z.avail"));
    run("z.Create(3, 3);");
    test::LogCapture log;
    // The sizes sit at 32-bit limits. At 4 bytes a pixel, 65536 * 16384 needs exactly 2^32 bytes;
    // 65536 * 65536 is 2^32 pixels; and 46341 * 46341 = 2147488281 is just above the largest
    // signed value.
    for (const char* size : {"65536, 16384", "65536, 65536", "46341, 46341"}) {
        SCOPED_TRACE(size);
        EXPECT_THAT(error_of(std::string("z.Create(") + size + ");"),
                    StartsWith("windows error: Buffer::Create["));
    }
    // The error reaches both the script and the log, one line for each refused size.
    EXPECT_THAT(log.lines(), SizeIs(3));
    EXPECT_THAT(log.lines(), Each(StartsWith("windows error: Buffer::Create[")));
    EXPECT_EQ(text("z.width + \"x\" + z.height"), "3x3");  // the old store stays
}

TEST_F(SpriteClass, FillForcesOpaqueAlphaWhileFillRectKeepsTheColoursOwn) {
    run("u <- Sprite(1, 1); u.Fill(0x00123456); r <- Sprite(1, 1); r.FillRect(0, 0, 1, 1, "
        "0x00123456);");
    EXPECT_EQ(pixel("u", 0, 0), 0xFF123456u);
    EXPECT_EQ(pixel("r", 0, 0), 0x00123456u);
    run("u.Fill(0x00FFFFFF, 0);");  // alpha 0 changes nothing
    EXPECT_EQ(pixel("u", 0, 0), 0xFF123456u);
}

TEST_F(SpriteClass, DrawAddsTheSourcesOffsetsAndBltDoesNot) {
    // src has the offset (1, 2), so Draw puts its pixel there while Blt puts it at (0, 0). For h
    // the position (1, 0) is added, so (2, 2) is where the pixel would have landed.
    run("src <- Sprite(1, 1); src.Fill(0xFF0000); src.x = 1; src.y = 2;"
        "d <- Sprite(4, 4); d.Draw(src); b <- Sprite(4, 4); b.Blt(src); h <- Sprite(4, 4);"
        "h.Draw(src, 1, 0, 0);");
    EXPECT_EQ(pixel("d", 1, 2), 0xFFFF0000u);
    EXPECT_EQ(pixel("d", 0, 0), 0u);
    EXPECT_EQ(pixel("b", 0, 0) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(pixel("b", 1, 2), 0u);
    EXPECT_EQ(pixel("h", 2, 2), 0u);  // opacity 0 draws nothing
}

TEST_F(SpriteClass, ReductionAveragesBlocksIntoTheTargetSize) {
    // Each 2x2 block of src becomes one pixel of dst: 200 is 0xC8 and 100 is 0x64. The lower left
    // block has two pixels of 40 and two untouched ones, so (40 + 40 + 0 + 0) / 4 = 20, or 0x14.
    // The result is opaque even where the source pixels were empty.
    run("src <- Sprite(4, 4); src.FillRect(0, 0, 2, 2, 0xFF000000 | 200, 256);"
        "src.FillRect(2, 0, 2, 2, 0xFF000000 | 100, 256); src.FillRect(0, 2, 1, 2, 0xFF000000 | "
        "40, "
        "256); dst <- Sprite(2, 2); dst.Reduction(src); e <- Sprite(); e.Reduction(src);");
    EXPECT_EQ(pixel("dst", 0, 0), 0xFF0000C8u);
    EXPECT_EQ(pixel("dst", 1, 0), 0xFF000064u);
    EXPECT_EQ(pixel("dst", 0, 1), 0xFF000014u);  // half 40, half 0
    EXPECT_EQ(pixel("dst", 1, 1), 0xFF000000u);
    // Reduction takes its size from the target, so a sprite without one stays empty.
    EXPECT_FALSE(truth("e.avail"));
}

TEST_F(SpriteClass, SaveFileThenLoadFileKeepsPixelsButNotOffsets) {
    // Setting f to null drops the last reference and closes the file before it is opened again for
    // reading. t.x starts at 9 to show that loading resets the offset even when the file stores
    // none.
    run("s <- Sprite(2, 1); s.FillRect(0, 0, 1, 1, 0x80102030); s.FillRect(1, 0, 1, 1, "
        "0xFF405060); s.x = 5; s.y = 6; local f = file(\"s.png\", \"wb\"); s.SaveFile(f); f = "
        "null; t <- Sprite(); t.x = 9; t.LoadFile(file(\"s.png\", \"rb\"));"
        "c <- Sprite(file(\"s.png\", \"rb\"));");
    for (const char* name : {"t", "c"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pixel(name, 0, 0), 0x80102030u);
        EXPECT_EQ(pixel(name, 1, 0), 0xFF405060u);
        EXPECT_EQ(sprite(name).x, 0);
        EXPECT_EQ(sprite(name).y, 0);
    }
    // Here the PNG does carry an offset, and the loaded sprite takes it over, including the
    // negative value.
    fixture::png_desc desc;
    desc.rows = {std::string("\x01\x02\x03", 3)};
    desc.has_offset = true;
    desc.offset_x = 11;
    desc.offset_y = -4;
    dir.write("o.png", fixture::png_file(desc));
    run("o <- Sprite(file(\"o.png\", \"rb\"));");
    EXPECT_EQ(sprite("o").x, 11);
    EXPECT_EQ(sprite("o").y, -4);
}

TEST_F(SpriteClass, FileMethodsFailOnNonFilesAndUnwritableSprites) {
    test::LogCapture log;
    expect_errors({
        {"Sprite().SaveFile(Sprite());", "not a file"},
        {"Sprite().LoadFile(Timer());", "not a file"},
        {"Sprite(1, 1).Copy(Timer());", "Sprite expected"},
        {"Sprite(1, 1).Draw(Timer());", "Sprite expected"},
        {"Sprite(1, 1).Blt(Sprite.constructor);", ""},  // refused by the mask: not an instance
    });
    dir.write("e.png", "old bytes");
    // the picture writer's own text reaches the script
    EXPECT_EQ(error_of("Sprite().SaveFile(file(\"e.png\", \"wb\"));"), "invalid channel");
    EXPECT_EQ(dir.read("e.png"), "old bytes");  // a failed picture keeps the old file
    dir.write("bad.png", "not a picture");
    // Only the presence of an error is checked, not its wording.
    EXPECT_FALSE(error_of("Sprite().LoadFile(file(\"bad.png\", \"rb\"));").empty());
}

}  // namespace
