/*
 * Plays script snippets in the headless game and checks the script API from outside: exit status,
 * printed lines, logged messages, saved bytes, pixels and peak memory. Block wraps a snippet in
 * one `.system` block of main.txt; tests that need commands or several scripts use Boot and Write
 * instead, and Run then plays the game. P prints a line per call, so ElementsAre pins values and
 * order together, and a block cut short by an uncaught error shows up as missing lines. Some
 * snippets pack several flags into the decimal digits of one number, so a wrong digit points at
 * the part that failed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/api/game_check.h"
#include "tests/game/game_run_fixture.h"
#include "tests/support/sanitized.h"
#include "tests/support/text.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using ApiGame = test::GameCheck;

// `f = null` closes the file, so the records are complete before it is opened for reading. Six
// values are saved but seven loads are made: the last one, at the end of the file, has to give
// null. A Sprite inside a table loads as null while its key stays, hence "true true".
TEST_F(ApiGame, SaveWritesTheGoldenRecords) {
    Block(R"(local f = file(SavePath("t.bin"), "wb");
Save(f, 5); Save(f, {a = 1}); Save(f, [10, null]); Save(f, 1.5); Save(f, true); Save(f, {s = Sprite()}); f = null;
f = file(SavePath("t.bin"), "rb"); local v = []; for (local i = 0; i < 7; i++) v.append(Load(f));
P(v[0]); P(v[1].a + " " + v[1].len()); P(v[2].len() + " " + v[2][0] + " " + (v[2][1] == null)); P(v[3]); P(v[4]);
P(("s" in v[5]) + " " + (v[5].s == null)); P(v[6] == null);)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines,
                ElementsAre("5", "1 1", "2 10 true", "1.5", "true", "true true", "true"));
    EXPECT_THAT(run.errors, IsEmpty());
    // The hex rows follow the order of the Save calls. The array takes two rows: its count of 2,
    // then for each element the index before the value, so 0 with 10 and 1 with null. The Sprite
    // in the last row is a bare four-byte tag with nothing after it.
    EXPECT_THAT(SaveFile("t.bin"),
                test::BytesAre(test::from_hex(
                    "02 00 00 05 05 00 00 00"
                    "20 00 00 0A 01 00 00 00 10 00 00 08 01 61 02 00 00 05 01 00 00 00"
                    "40 00 00 08 02 00 00 00 02 00 00 05 00 00 00 00 02 00 00 05 0A 00 00 00"
                    "02 00 00 05 01 00 00 00 01 00 00 01"
                    "04 00 00 05 00 00 C0 3F"
                    "08 00 00 01 01"
                    "20 00 00 0A 01 00 00 00 10 00 00 08 01 73 00 80 00 0A")));
}

// 701041 adds up from 1 for the empty sprite, 4 * 10 for the width, 1000 for alpha = true and 7 *
// 100000 for y. The missing digits matter too: alpha = 1 does not count as true, and x = true is
// stored as 0. Float sizes match no constructor.
TEST_F(ApiGame, SpriteMethodsAndProperties) {
    Block(
        R"(local s = Sprite(); local r = (!s.avail && s.width == 0 && s.height == 0) ? 1 : 0; s.Create(4, 2); s.alpha = 1;
r += s.width * 10 + (s.alpha ? 100 : 0); s.alpha = true; r += s.alpha ? 1000 : 0; s.x = true; s.y = 7; r += s.x * 10000 + s.y * 100000; P(r);
try { s.width = 5; P("writable"); } catch (e) { P("read-only"); } try { Sprite(1.0, 2.0); } catch (e) { P(e); }
P(Sprite("missing").avail + " " + Sprite(2, 3).width + "x" + Sprite(2, 3).height);
local z = Sprite(); z.Create(-5, 10); z.Create(-5, -10); z.Create(0, 10); P(z.avail);
foreach (wh in [[65536, 16384], [65536, 65536], [46341, 46341]]) { try { z.Create(wh[0], wh[1]); P("created"); } catch (e) { P("refused"); } } P(z.avail);)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines,
                ElementsAre("701041", "read-only", "not exists match for xff", "false 2x3", "false",
                            "refused", "refused", "refused", "false"));
    // One message for each of the three refused sizes; the zero and negative sizes before them
    // leave the sprite empty without throwing or logging. The sizes sit at integer limits: 65536 *
    // 65536 pixels is 2^32, 65536 * 16384 pixels of four bytes is 2^32 bytes, and 46341 * 46341 =
    // 2147488281 just passes the signed 32-bit maximum.
    EXPECT_THAT(run.errors, ElementsAre(StartsWith("windows error: Buffer::Create["),
                                        StartsWith("windows error: Buffer::Create["),
                                        StartsWith("windows error: Buffer::Create[")));
}

// Calling a constructor again on a live instance is allowed and the last call decides the size:
// 2x3 becomes 4x5, and Big ends 16 wide. Called on the class itself or on a Screen, the Timer
// constructor has to refuse before touching the object, which the later sc.Render() confirms.
TEST_F(ApiGame, ConstructorsKeepOneObjectPerInstance) {
    Block(R"(local t = Timer(); t.constructor(); t.constructor(); P(t.Get() >= 0);
local s = Sprite(2, 3); s.constructor(4, 5); P(s.width + "x" + s.height);
class Big extends Sprite { constructor() { Sprite.constructor(8, 8); Sprite.constructor(16, 16); } } P(Big().width);
try { Timer.constructor(); } catch (e) { P("E1 " + e); }
local sc = Screen(); try { Timer.constructor.call(sc); } catch (e) { P("E2 " + e); } sc.Render(); P("screen ok");)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines,
                ElementsAre("true", "4x5", "16", "E1 constructor needs a Timer instance",
                            "E2 constructor needs a Timer instance", "screen ok"));
}

// The time limits leave slack for a busy machine: 120 ms of sleep may read as anything below 200.
// Negative sleeps return at once. T3 never calls the base constructor, so its Get has no timer to
// read and throws as it does for a Screen. In var, 2.9 is cut to 2 and true becomes 0, giving 2 *
// 10 + 0 = 20.
TEST_F(ApiGame, TimerSleepAndVar) {
    Block(
        R"(local t = Timer(); local a = t.Get(); Sleep(120); local b = t.Get(); t.Reset(); local c = t.Get();
P((a < 20) + " " + (b >= 120 && b < 200) + " " + (c < 20)); local u = Timer(); Sleep(-1); Sleep(-2147483647); P(u.Get() < 20);
class T2 extends Timer { function Twice() { return Get() * 2; } } P(T2().Twice() >= 0);
class T3 extends Timer { constructor() {} } try { T3().Get(); } catch (e) { P("E " + e); }
try { Timer.Get.call(Screen()); } catch (e) { P("E " + e); }
def("G10", "score"); var.score = 2.9; local s1 = var.score; var.score = true; P(s1 * 10 + var.score);
try { var.nosuch = 1; } catch (e) { P("var error"); })");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("true true true", "true", "true", "E Timer expected",
                                              "E Timer expected", "20", "var error"));
    EXPECT_THAT(run.errors, ElementsAre("「nosuch」は未定義の識別子"));
}

// Flags take real booleans only, so is_visible = 1 still reads false, and enabling a spot does not
// show it. `p.hover != p.hover` holds because each read hands out a new object. The count of 4
// covers a property name in the wrong case, two masks that are not sprites and a Move with one
// argument. Move(10, 0) shifts the mask to 10 but leaves the spot's own x at 7.
TEST_F(ApiGame, SpotProperties) {
    Block(
        R"(local p = Spot(); P(p.name == "" && p.id == 0 && p.x == 0 && p.y == 0 && !p.is_visible && !p.is_enable && !p.is_active && !p.normal.avail);
p.is_visible = 1; local a = p.is_visible; p.is_visible = true; P(a + " " + p.is_visible);
p.is_visible = false; p.is_enable = true; P(p.is_visible); p.x = 7; p.name = "ok"; P(p.x + " " + p.name + " " + (p.hover != p.hover));
local e = 0; try { local z = p.Name; } catch (x) { e++; } try { p.mask = 5; } catch (x) { e++; }
try { p.mask = Timer(); } catch (x) { e++; } try { p.Move(5); } catch (x) { e++; } P(e);
p.mask = Sprite(3, 3); p.Move(10, 0); P(p.mask.width + " " + p.mask.x + " " + p.x);)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines,
                ElementsAre("true", "false true", "false", "7 ok true", "4", "3 10 7"));
}

// 1100 means that "button" and index 0 give a picture while -1 and 2, outside the frames, give
// empty ones instead of an error. A missing or non-string name throws, but the name of an absent
// file only yields empty frames, and nothing is logged.
TEST_F(ApiGame, ImagesByIndexAndName) {
    Block(
        R"(local im = Images("btn"); P((im[-1].avail ? 1 : 0) + (im[2].avail ? 10 : 0) + (im["button"].avail ? 100 : 0) + (im[0].avail ? 1000 : 0));
local e = 0; try { Images(); } catch (x) { e++; } try { Images(5); } catch (x) { e++; } P(e + " " + Images("nosuch")[0].avail);)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("1100", "2 false"));
    EXPECT_THAT(run.errors, IsEmpty());
}

// str2num reads prefixes as C does: "010" is octal 8, "08" stops at the 8 and gives 0, "12ab"
// gives 12, and values too large for 32 bits are clamped to the nearest limit. After QuitGame the
// loop has to see wait return 0 within 100 turns, and the next wait has to return 0 as well.
TEST_F(ApiGame, GlobalFunctions) {
    Write("system/words.txt", test::from_hex("3B 63 0A 0A 61 20 20 62 09 63 0A"));
    Write("system/keys.txt", "k = v=w\n=x\nflag\nk2 = 1\nk2 = 2\n");
    Block(R"(event(ID_OK); P(event() + " " + (ID_OK == 0xFF01) + " " + getconsttable().ID_FUNC);
P(str2num("0x1F") + " " + str2num("010") + " " + str2num("12ab") + " " + str2num("") + " " + str2num("  -7") + " " + str2num("08") + " " + str2num("99999999999") + " " + str2num("-99999999999") + " " + str2num("-0x10"));
local d = data("words"); P(d.len() + " " + d[0].len() + " " + d[0][0] + d[0][1] + d[0][2]); local k = ini("keys"); P(k.k + "|" + k.flag + "|" + k.k2 + "|" + k.len());
try { Save(5, 1); } catch (x) { P("mask"); } try { Save(Sprite(), 1); } catch (x) { P(x); }
P(("blob" in getroottable()) + " " + RAND_MAX + " " + typeof file + " " + wait(0)); print("hello");
QuitGame(); local q = 0; while (wait(0) && q < 100) q++; P((q < 100) + " " + wait(0));)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(
        run.stderr_lines,
        ElementsAre("65281 true 65312", "31 8 12 0 -7 0 2147483647 -2147483648 -16", "1 3 abc",
                    "v=w||2|3", "mask", "not a file", "false 32767 class 1", "hello", "true 0"));
    // print belongs on stderr, so its text must not turn up in ERROR.txt.
    for (const std::string& message : run.errors)
        EXPECT_EQ(message.find("hello"), std::string::npos);
}

// Leaves objects alive at shutdown in three ways: held by the root table, in a cycle the root
// table still reaches, and in the cycle `d`, which nothing reaches and reference counts alone
// cannot free. The exit status is the whole check, since a crash while closing would change it.
TEST_F(ApiGame, CloseWithLiveObjects) {
    Block(
        R"(local g = Glyph(); g.Print(Sprite(16, 16), "x"); ::keep <- [g, Screen(), Images("btn"), Sprite(8, 8), Spots("menu"), Spot(), Timer()];
local c = {}; c.me <- c; c.g <- Glyph(); ::cyc <- c; local d = {}; d.me <- d; d.s <- Sprite(64, 64);)");
    EXPECT_EQ(Run().status, 0);
}

}  // namespace

namespace {

// The scripted pointer at (110, 60) is 10 right and 10 below the corner of the 40x20 spot at (100,
// 50), so a scale of 100 gives 25 across and 50 down. With 1 << 30 the product 10 * 2^30 no longer
// fits 32 bits, though the result, 268435456, does. AddSprite(Timer()) stands outside any try: the
// "Spot expected" line after it shows that it does not throw.
TEST_F(ApiGame, SpotsDrawBindAndHitTest) {
    Block(
        R"(local sc = Screen(); sc.Clear(); local m = Spots("menu"); m.Draw(); shot("a.png"); m.Bind("ok", 1); m.Draw(); shot("b.png");
wait(0); P(m.Check() + " " + m.GetPosH(100) + " " + m.GetPosV(100) + " " + m.GetPosH(1 << 30)); P(m.Check(1000, 1000) + " " + m.GetPosH(100));
P(m["new"].name + " " + m["new"].is_visible); try { m.AddSprite(5); } catch (e) { P("mask"); } m.AddSprite(Timer());
try { m.Add(Timer()); } catch (e) { P(e); })");
    const test::ApiRun run = Run("0 move 110 60\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines,
                ElementsAre("1 25 50 268435456", "0 0", "new false", "mask", "Spot expected"));
    // Before Bind neither spot is drawn. Binding "ok" makes the red one appear in b.png, while
    // "cancel", still unbound, stays black. The mask drops alpha from the comparison.
    EXPECT_EQ(SavedPixel("a.png", 110, 60) & 0xFFFFFF, 0u);
    EXPECT_EQ(SavedPixel("a.png", 210, 60) & 0xFFFFFF, 0u);
    EXPECT_EQ(SavedPixel("b.png", 110, 60) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(SavedPixel("b.png", 210, 60) & 0xFFFFFF, 0u);
}

// Build2(0) reports what was built last: none at first, then the two glyphs that Build made. Size
// can be set but not read.
TEST_F(ApiGame, GlyphBuildsPrintsAndSurvivesHugeSizes) {
    Block(
        R"(local g = Glyph(); g.Size = 24; local n0 = g.Build2(0).len(); local a = g.Build("あい"); P(n0 + " " + a.len() + " " + g.Build2(0).len());
try { local z = g.Size; P("readable"); } catch (e) { P("Size not readable"); } g.Print(Screen(), "x", 0, 0); P(g.PosX > 0);
try { g.Print(Timer(), "x"); } catch (e) { P("E " + e); } g.Size = 100000; g.Print(Sprite(8, 8), "x"); P("big ok");)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("0 2 2", "Size not readable", "true",
                                              "E Screen or Sprite expected", "big ok"));
    // A full 100000 x 100000 bitmap would need about 10 GB even at one byte a pixel, so staying
    // under 512 MiB shows that the huge glyph was not drawn whole.
    if (!test::sanitized) {  // a fault check with a wide margin; sanitizers need far more
        EXPECT_LT(run.peak_rss_kib, 512 * 1024);
    }
}

// Render has to stay true for at least one turn and turn false within 100; the bound of 1000 keeps
// a failing run from looping forever. Fill with a second argument of 0 must change nothing, so
// f0.png equals f.png. The last calls use a rectangle beyond the screen, a negative size and
// positions where adding the sprite's 4 pixels would overflow an int; reaching "clip ok" is their
// check.
TEST_F(ApiGame, ScreenRendersFillsAndClips) {
    Block(
        R"(local s = Screen(); local n = 0; while (s.Render() && n < 1000) { s.Update(); wait(16); n++; } P((n > 0 && n < 100) + " " + s.Render());
s.Fill(0x11223344); shot("f.png"); s.Fill(0x55667788, 0); shot("f0.png");
s.FillRect(-100, -100, 5000, 5000, 0xFF00FF00); s.FillRect(0, 0, -5, -5, 0);
s.Draw(Sprite(4, 4), 2000000000, -2000000000); s.Draw(Sprite(4, 4), 2147483647, 2147483647); P("clip ok");)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("true false", "clip ok"));
    EXPECT_EQ(SavedPixel("f.png", 0, 0), 0x11223344u);
    EXPECT_EQ(SavedPixel("f0.png", 0, 0), 0x11223344u);
}

// An exception thrown by the engine is not a script error: a script's catch must not see it, so
// CAUGHT and AFTER are never printed and the command ends there. The `.system` block that returns
// 4 then proves that the script machine still works after the first failure.
TEST_F(ApiGame, EngineExceptionsPassThroughScripts) {
    Boot(
        R"(com.badimg = function(args) { try { Images("damaged"); } catch (e) { P("CAUGHT"); } P("AFTER"); };)");
    Write("script/main.txt", R"(.badimg
.say next
.system
return 4;
.case 4
.say vm-ok
.end
.system
try { var[""] = 1; } catch (e) { P("CAUGHT2"); } P("AFTER2"); return 0;
.end
)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("next", "vm-ok"));
    ASSERT_EQ(run.errors.size(), 3u);
    EXPECT_THAT(run.errors[1], StartsWith("load error: "));
    EXPECT_THAT(run.errors[2], StartsWith("runtime error: GameScriptI::VarID["));
    // The second failure comes in the last block of main.txt, which has no `.quit`, and static.sav
    // has to be written all the same.
    EXPECT_FALSE(SaveFile("static.sav").empty());
}

// Each 1280 x 720 sprite holds about 3.5 MiB at four bytes a pixel, so a thousand of them kept
// alive would need more than 3 GiB. The limit of 256 MiB holds only if a dropped sprite is freed
// soon after its turn of the loop.
TEST_F(ApiGame, DroppedObjectsAreReleasedAtOnce) {
    Block(R"(for (local i = 0; i < 1000; i++) { local s = Sprite(); s.Create(1280, 720); }
local g = Glyph(); g.Size = 32; for (local i = 0; i < 200; i++) g.Build("あいうえお"); P("done");)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("done"));
    // A peak of 0 would pass the limit below without having measured anything.
    EXPECT_GT(run.peak_rss_kib, 0);
    if (!test::sanitized) {
        EXPECT_LT(run.peak_rss_kib, 256 * 1024);
    }
}

// The two fills treat the top byte of the colour differently: Fill with 0x00123456 saves an opaque
// pixel, while FillRect with the same colour leaves an alpha of 0.
TEST_F(ApiGame, SpriteFillsSaveAsPictures) {
    Block(
        R"(local u = Sprite(1, 1); u.Fill(0x00123456); local f = file(SavePath("fill.png"), "wb"); u.SaveFile(f); f = null;
u.FillRect(0, 0, 1, 1, 0x00123456); f = file(SavePath("fillrect.png"), "wb"); u.SaveFile(f); f = null;)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(SavedPixel("fill.png", 0, 0), 0xFF123456u);
    EXPECT_EQ(SavedPixel("fillrect.png", 0, 0) >> 24, 0u);
}

}  // namespace

namespace {

// `?7` leaves 7 as the result, so `.case 7` tells that a command's own return value was not
// stored. While restoring, `.system` still stores its 3, but the com command's 2 is dropped.
// LoadState fails on the empty file and still leaves InRestore true; the wait(0) in `.clear` ends
// that, after which the same `.pick` stores its 2.
TEST_F(ApiGame, SystemStoresItsResultWhileRestoringAndComDoesNot) {
    Boot(
        R"(com.pick = function(args, items) { P("R " + InRestore()); return 2; }; com.clear = function(args) { wait(0); };)");
    Write("script/main.txt", R"(?7
.system
file(SavePath("e.sav"), "wb"); local f = file(SavePath("e.sav"), "rb"); P("LS " + LoadState(f) + " " + InRestore()); return 3;
.case 3
.say sys-stored
.case 7
.say sys-kept
.end
?7
.pick
x
.case 2
.say com-stored
.case 7
.say com-kept
.end
.clear
?7
.pick
x
.case 2
.say com-stored
.case 7
.say com-kept
.end
.quit
)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("LS false true", "sys-stored", "R true", "com-kept",
                                              "R false", "com-stored"));
}

// Defining com.msg twice logs a message but the second function wins, whereas com.def cannot take
// over the built-in `.def`, which goes on to set K. A value that is not a function reads back as
// null. The items of `.choose` skip the blank line and the comment, leaving three. K, made by
// `.def`, can be read through var but not written.
TEST_F(ApiGame, ComCommandsGetTheirWordsItemsAndPosition) {
    Boot(
        R"(com.choose = function(args, items) { P("items " + items.len() + " " + items[0] + items[1] + items[2]); return 2; };)");
    Write("script/main.txt", R"(.system
com.msg = function(args) { P("one"); }; com.msg = function(args) { P("two " + args.len() + " " + args[0] + " " + args[1] + " " + ScriptName() + " " + ScriptPage()); };
com.def = function(args) { P("SCRIPTDEF"); }; com.x = 5; P(com.x == null);
try { local f = com.never; P("no error"); } catch (e) { P("never: error"); } return 0;
.end
.call part2
)");
    Write("script/part2.txt", R"(hello

.msg a b
.choose
first
;c

second
third
.case 2
.say picked2
.case
.say other
.end
.def K 5
.system
P("K " + var.K); try { var.K = 1; } catch (e) { P("K const"); } return 0;
.end
.quit
)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines,
                ElementsAre("true", "never: error", "two 2 a b part2 1", "items 3 firstsecondthird",
                            "picked2", "K 5", "K const"));
    EXPECT_THAT(run.errors, ::testing::UnorderedElementsAre("「msg」は定義済みコマンド",
                                                            "「def」は定義済みコマンド",
                                                            "「K」は未定義の識別子"));
}

// The return value 5 must not reach `.case 5`, and the rest of main.txt must not run either: the
// reset goes to title.txt, whose TITLE is the only line printed.
TEST_F(ApiGame, ResetGameInsideACommandStoresNothing) {
    Write("script/main.txt",
          ".system\nResetGame(); return 5;\n.case 5\n.say after5\n.end\n.say after\n");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("TITLE"));
}

// ScriptEval comes back as soon as the called sub.txt ends, so BACK is printed between SUB and
// TITLE2. title2 then plays on in place of main.txt, which is why `.case 1` never prints "one".
TEST_F(ApiGame, ScriptEvalOfAFileThatLoadsAnother) {
    Boot(R"(com.evalload = function(args, items) { ScriptEval("loader"); P("BACK"); return 1; };)");
    Write("script/main.txt", ".evalload\n.case 1\n.say one\n.end\n");
    Write("script/loader.txt", ".load title2\n");
    Write("script/title2.txt", ".call sub\n.say TITLE2\n.quit\n");
    Write("script/sub.txt", ".say SUB\n");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("SUB", "BACK", "TITLE2"));
}

}  // namespace

namespace {

// A closure that captures y cannot be rebuilt from its code alone, so it is written as null with a
// log message. The records around it stay readable: g(21) gives 42 and the last load gives 9.
TEST_F(ApiGame, ClosuresSaveWithoutFreeVariablesOnly) {
    Block(R"(local f = file(SavePath("c.bin"), "wb+"); local y = 3;
Save(f, function(x) { return x * 2; }); Save(f, function(x) : (y) { return x * y; }); Save(f, 9);
f.seek(0); local g = Load(f); P(g(21) + " " + (Load(f) == null) + " " + Load(f));)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("42 true 9"));
    const std::string bytes = SaveFile("c.bin");
    EXPECT_EQ(bytes.substr(0, 6), test::from_hex("00 01 00 08 FA FA"));
    // Only the start of the closure record and the end of the file are pinned; the function's code
    // between them is left free to change. The tail is the 4-byte null plus the 8-byte record of
    // 9.
    const std::string tail = test::from_hex("01 00 00 01 02 00 00 05 09 00 00 00");
    // Without this check a shorter file would make the unsigned subtraction below wrap, and substr
    // would throw.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_THAT(run.errors[0], StartsWith("Veltra::WriteValue: "));
}

// Whatever cannot be written becomes null or is cut, and the next record has to stay readable. A
// table held twice is not a cycle: it is written twice and comes back as two separate tables. Of
// 300 nested arrays 200 survive. Strings stop at 255 bytes, the most their one-byte length can
// hold, and at an embedded zero, so "a\0b" keeps 1 byte.
TEST_F(ApiGame, WriterLimitsCyclesDepthAndStrings) {
    Block(R"(local f = file(SavePath("w.bin"), "wb+");
local t = {}; t.me <- t; Save(f, t); Save(f, 9); local a = {x = 1}; Save(f, [a, a]);
local d = 1; for (local i = 0; i < 300; i++) d = [d]; Save(f, d);
local s = ""; for (local i = 0; i < 300; i++) s += "a"; Save(f, s); Save(f, "a\0b");
f.seek(0); local r = Load(f); P(("me" in r) + " " + (r.me == null) + " " + Load(f));
local p = Load(f); P(p[0].x + " " + p[1].x + " " + (p[0] == p[1]));
local n = 0; local x = Load(f); while (typeof x == "array") { x = x[0]; n++; } P(n + " " + (x == null));
P(Load(f).len() + " " + Load(f).len());)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("true true 9", "1 1 false", "200 true", "255 1"));
    // 27 bytes are the 19 of the table, whose "me" holds null, and the 8 of the integer 9 saved
    // right after it.
    EXPECT_EQ(SaveFile("w.bin").substr(0, 27),
              test::from_hex("20 00 00 0A 01 00 00 00 10 00 00 08 02 6D 65 01 00 00 01 02 00 00 05 "
                             "09 00 00 00"));
    EXPECT_THAT(run.errors, ElementsAre("Veltra::WriteValue: cyclic value written as null",
                                        "Veltra::WriteValue: nesting over 200 written as null",
                                        "Veltra::WriteValue: string of 300 bytes cut to 255",
                                        "Veltra::WriteValue: string of 3 bytes cut to 1"));
}

// crafted writes 32-bit words by hand to form records that the writer would not make: an array
// claiming 0x7FFFFFFF elements, a count of -1, 10000 nested arrays and closures with unusable
// contents. Each has to load as null, the nested one from level 200 down, and the intact 7 ahead
// of a damaged closure still loads.
TEST_F(ApiGame, ReaderLimitsDamagedRecords) {
    Block(
        R"(function crafted(n, words) { local f = file(SavePath(n), "wb+"); foreach (w in words) f.writen(w, 'i'); f.seek(0); return f; }
P(Load(crafted("a.bin", [0x08000040, 0x7FFFFFFF, 0x05000002, 0])) == null);
P(Load(crafted("b.bin", [0x08000040, -1])) == null);
local w = []; for (local i = 0; i < 10000; i++) w.extend([0x08000040, 1, 0x05000002, 0]); w.append(0x01000001);
local x = Load(crafted("c.bin", w)); local n = 0; while (typeof x == "array") { x = x[0]; n++; } P(n + " " + (x == null));
local d = [0x08000100]; for (local i = 0; i < 16; i++) d.append(0x41414141); P(Load(crafted("d.bin", d)) == null);
local e = crafted("e.bin", [0x05000002, 7, 0x08000100, 0xFAFA, 0x05000002, 8]); P(Load(e) + " " + (Load(e) == null));)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("true", "true", "200 true", "true", "7 true"));
    if (!test::sanitized) {
        // Room reserved for 2147483647 claimed elements would go far past this limit, so a count
        // must not be trusted before the data is there.
        EXPECT_LT(run.peak_rss_kib, 256 * 1024);
    }
    EXPECT_FALSE(run.errors.empty());
    for (const std::string& message : run.errors)
        EXPECT_THAT(message, StartsWith("Veltra::ReadValue: "));
}

// In text mode the 0A byte inside the table's tag is written as 0D 0A, and reading in text mode
// turns it back. Opening a.sav for writing must not disturb the old contents: a reader opened
// meanwhile still gets 1, and 2 appears only once the writer is dropped.
TEST_F(ApiGame, TextModeAndAtomicReplacement) {
    Block(
        R"(local f = file(SavePath("t.txt"), "w"); Save(f, {a = 1}); f = null; f = file(SavePath("t.txt"), "r"); P(Load(f).a); f = null;
local g = file(SavePath("a.sav"), "wb"); Save(g, 1); g = null; g = file(SavePath("a.sav"), "wb"); Save(g, 2);
local h = file(SavePath("a.sav"), "rb"); P(Load(h)); h = null; g = null; h = file(SavePath("a.sav"), "rb"); P(Load(h)); h = null;)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("1", "1", "2"));
    EXPECT_EQ(
        SaveFile("t.txt"),
        test::from_hex("20 00 00 0D 0A 01 00 00 00 10 00 00 08 01 61 02 00 00 05 01 00 00 00"));
    EXPECT_EQ(SaveFile("a.sav"), test::from_hex("02 00 00 05 02 00 00 00"));
    EXPECT_THAT(test::folder_names(game() / "save"),
                ::testing::IsSupersetOf({std::string("a.sav"), std::string("t.txt")}));
    // Exactly three names means that replacing a.sav left no temporary file behind.
    EXPECT_EQ(test::folder_names(game() / "save").size(), 3u);  // with static.sav
}

// The second byte of both characters is 5C, the ASCII backslash. Read as a pair it escapes
// nothing: the first string has 3 bytes and s[1] is 92, so 3 * 100 + 92 = 392. In the second, a
// lone backslash would swallow the closing quote.
TEST_F(ApiGame, ShiftJisLiteralsAndUnfinishedStrings) {
    Write("script/main.txt",
          std::string(".system\nlocal s = \"\x95\x5Cn\"; P(s.len() * 100 + s[1]); "
                      "P(\"\x83\x5C\".len());\n.end\n.system tail\n.quit\n"));
    // The text ends on a first byte whose second is absent, so the scanner has to stop at the end
    // of the file instead of stepping over it.
    Write("system/tail.txt", std::string("return \"\x95", 9));
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("392", "2"));
    // The stored error text then fails when the command runs, which logs a third line.
    EXPECT_THAT(run.errors,
                ElementsAre("compile error: main[4] tail(1) unfinished string",
                            "Veltra::Compile: unfinished string", StartsWith("Veltra::Call: ")));
}

}  // namespace

namespace {

// An integer is stored as it is, 2.7 is cut to 2, and true counts as 0. A block that throws also
// gives 0, so boom0 is printed, while an error caught inside the block changes nothing and logs
// nothing.
TEST_F(ApiGame, SystemResultsAndTheirLogs) {
    Write("script/main.txt", R"(.system
return 3;
.case 3
.say three
.end
.system
return true;
.case 0
.say zero
.end
.system
return 2.7;
.case 2
.say two
.end
.system
return (;
.end
.system
function boom() { throw "bang"; }
boom(); return 1;
.case 0
.say boom0
.end
.system
try { throw "x"; } catch (e) {} return 1;
.case 1
.say one
.end
.system nosuch
.quit
)");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAre("three", "zero", "two", "boom0", "one"));
    // The three compile messages come first because main.txt is compiled before any of its blocks
    // runs, even the one for `nosuch` on its last but one line. The rest are logged during play:
    // one for the block that failed to compile, two for boom.
    ASSERT_EQ(run.errors.size(), 6u);
    const std::string position = "compile error: main[16](1) ";
    EXPECT_THAT(run.errors[0], StartsWith(position));
    EXPECT_EQ(run.errors[1], "Veltra::Compile: " + run.errors[0].substr(position.size()));
    EXPECT_EQ(run.errors[2], "SystemCommand::Compile: main[30] nosuch: not found");
    EXPECT_THAT(run.errors[3], StartsWith("Veltra::Call: "));
    EXPECT_EQ(run.errors[4], "error on: main[19] boom(1)");
    EXPECT_EQ(run.errors[5], "Veltra::Call: bang");
}

}  // namespace
