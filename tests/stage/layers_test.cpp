// The layer table over a real game folder: loading, placing, tinting, drawing and the layer
// section of a saved game.
#include "stage/layers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/buffer_io.h"
#include "base/memory_stream.h"
#include "game/game_main.h"
#include "image/pixel_rows.h"
#include "stage/image_action.h"
#include "stage/image_port.h"
#include "tests/stage/layer_pictures.h"
#include "tests/stage/stage_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using test::bgra;
using test::black;
using test::blue;
using test::green;
using test::red;
using test::white;

// The tint `.filter 夜` sets adds 0x11 to blue and takes 0x16 from green and 0x11 from red: green
// 255 becomes 0xE9, and its red stays 0 because the subtraction stops there.
constexpr uint32_t night_green = bgra(0x11, 0xE9, 0x00, 0xFF);
constexpr uint32_t night_red = bgra(0x11, 0x00, 0xEE, 0xFF);

class Layers : public test::StageTest {
protected:
    void Page() { RunLines(".page\n"); }
    // Turns the layer pointers of the draw order into port indices, back to front, so that a whole
    // order can be compared with a plain list.
    std::vector<int> DrawOrder() const {
        std::vector<int> indices;
        for (ImagePort* layer : draw_order())
            for (int i = 0; i < layer_count; ++i)
                if (layer == &image_port(i)) indices.push_back(i);
        return indices;
    }
    static std::vector<uint8_t> Saved() {
        buffer_io out;
        SaveLayers(out);
        return out.bytes();
    }
};

// The add comes first and is capped at 255 before the subtraction, which stops at 0. In the first
// case 250 + 17 is capped at 255 and 255 − 22 gives 233; without the cap in between it would be
// 245. The last case shows that alpha is filtered like the colours: 200 + 16 − 48 = 168.
TEST_F(Layers, FilterTintsEveryByteOfAStoreWhateverItsSize) {
    struct Case {
        uint8_t byte;
        uint32_t add, sub;
        int place;
        uint8_t expected;
    } cases[] = {
        {250, 0x11, 0x16, 0, 233},
        {10, 0, 0x4400, 1, 0},
        {255, 0x220000, 0, 2, 255},
        {200, 0x10000000, 0x30000000, 3, 168},
    };
    const pixel_row_set& saved = active_pixel_rows();
    std::vector<const pixel_row_set*> sets = {&scalar_pixel_rows()};
    for (const pixel_row_set* set : {sse2_pixel_rows(), avx2_pixel_rows()})
        if (set) sets.push_back(set);
    for (const pixel_row_set* set : sets) {
        set_active_pixel_rows(*set);
        for (const Case& c : cases) {
            // Three rows of these widths make 12, 36 and 60 bytes. None is a multiple of 16, so a
            // vector set also has to get the bytes after its last whole register right.
            for (int width : {1, 3, 5}) {
                Image image;
                image.Create(4, width, 3);
                for (int i = 0; i < width * 3; ++i) image.Data()[4 * i + c.place] = c.byte;
                filter_add() = c.add;
                filter_sub() = c.sub;
                ApplyLayerFilter(image);
                for (int i = 0; i < width * 3; ++i) {
                    for (int k = 0; k < 4; ++k) {
                        const int shift = 8 * k;
                        // Bytes other than the one under test are expected to start at 0, so the
                        // check also relies on Create handing out a zeroed store. They still go
                        // through the add and the subtraction.
                        const int byte = k == c.place ? c.byte : 0;
                        const int plus = std::min(255, byte + int((c.add >> shift) & 0xFF));
                        ASSERT_EQ(image.Data()[4 * i + k],
                                  k == c.place ? c.expected
                                               : std::max(0, plus - int((c.sub >> shift) & 0xFF)))
                            << set->name << " width " << width << " byte " << k;
                    }
                }
            }
        }
    }
    set_active_pixel_rows(saved);
}

TEST_F(Layers, AnActorStandsBottomCentredUnlessItCarriesAnOffset) {
    RunLines(".img0 black\n.img1 g100\n");
    Page();
    // A 100 by 100 picture covers x 590 to 689 and y 620 to 719. The four corners must be green
    // and the pixels just outside still black.
    for (int y : {620, 719})
        for (int x : {590, 689}) EXPECT_EQ(ScreenPixel(x, y), green) << x << "," << y;
    EXPECT_EQ(ScreenPixel(589, 650), black);
    EXPECT_EQ(ScreenPixel(690, 650), black);
    EXPECT_EQ(ScreenPixel(640, 619), black);
    RunLines(".img1 g101\n");
    Page();
    // An odd width rounds towards the right: 640 − 101 / 2 is 640 − 50 = 590, so the picture ends
    // at 690. Its top is 720 − 50 = 670.
    EXPECT_EQ(ScreenPixel(590, 670), green);
    EXPECT_EQ(ScreenPixel(690, 719), green);
    EXPECT_EQ(ScreenPixel(589, 670), black);
    EXPECT_EQ(ScreenPixel(590, 669), black);
    RunLines(".img1 off\n");
    Page();
    // A PNG offset replaces the bottom-centred placing and counts from the middle of the screen:
    // (640 + 10, 360 + 20) is the top left corner.
    EXPECT_EQ(ScreenPixel(650, 380), green);
    EXPECT_EQ(ScreenPixel(649, 380), black);
    EXPECT_EQ(ScreenPixel(650, 379), black);
}

TEST_F(Layers, AFilterChangeTintsOnlyPicturesLoadedAfterIt) {
    // The tint is worked into the pixels when a picture is loaded, and loading happens at the
    // draw. Both actors are therefore first drawn with the night filter in force.
    RunLines(".img0 black\n.filter 夜\n.img1 g100\n.img2 red100 @<\n");
    Page();
    EXPECT_EQ(ScreenPixel(680, 700), night_green);
    RunLines(".filter\n");
    Page();
    EXPECT_EQ(ScreenPixel(680, 700), night_green);
    EXPECT_EQ(ScreenPixel(550, 700), night_red);
    // Naming the same picture again counts as a change: it is loaded afresh without the tint,
    // while the red actor, not named again, keeps its tinted pixels.
    RunLines(".img1 g100\n");
    Page();
    EXPECT_EQ(ScreenPixel(680, 700), green);
    EXPECT_EQ(ScreenPixel(550, 700), night_red);
}

TEST_F(Layers, ANewBackOrVisualPictureEmptiesEveryLayer) {
    for (const char* line : {".img0 white\n", ".img white\n"}) {
        RunLines(".img0 black\n.img1 g100 @>>\n.img2 /night red100\n");
        FinishLayerActions();
        // Script layer 1 is port 2, the first actor port. The two `>` steps of 50 have moved it,
        // which makes sure there is a position to clear below.
        ASSERT_EQ(image_port(2).x, 100);
        RunLines(line);
        FinishLayerActions();
        for (int i = first_actor_layer; i < layer_count; ++i) {
            EXPECT_TRUE(image_port(i).name.empty()) << line << i;
            EXPECT_TRUE(image_port(i).dir.empty());
            EXPECT_EQ(image_port(i).x, 0);
            EXPECT_EQ(image_port(i).drawn_x, 0);
        }
        EXPECT_TRUE(draw_order().empty());
        // The fifth character tells the two commands apart: `0` for the back layer, a space for
        // the visual one. Setting either also empties the name of the other.
        const bool back = line[4] == '0';
        EXPECT_EQ(image_port(back_layer).name, back ? "white" : "");
        EXPECT_EQ(image_port(visual_layer).name, back ? "" : "white");
    }
}

// What the file holds at the draw shows, not what it held at the load; a name set several
// times between two draws reads the file once, and a layer never drawn never reads it.
TEST_F(Layers, PicturesLoadAtTheDrawOncePerNameChange) {
    auto write_x = [this](uint32_t pixel) {
        Write("image/actor/x.png", test::solid_png(100, 100, pixel));
    };
    write_x(green);
    RunLines(".img0 black\n.img1 x\n");
    // The file changes between the command and the draw, so red on the screen shows that the read
    // waited for the draw.
    write_x(red);
    Page();
    EXPECT_EQ(ScreenPixel(640, 700), red);
    // No name is set this time, so the draw keeps the loaded picture and the blue file goes
    // unnoticed.
    write_x(blue);
    Page();
    EXPECT_EQ(ScreenPixel(640, 700), red);
    RunLines(".img1 x\n.img1 x\n.img1 x\n");
    FinishLayerActions();
    write_x(green);
    Page();
    EXPECT_EQ(ScreenPixel(640, 700), green);
    std::string broken = test::solid_png(100, 100, green);
    broken.resize(broken.size() / 2);
    write_x(blue);
    Write("image/actor/broken.png", broken);
    test::LogCapture log;
    RunLines(".img2 broken\n.imgx 1\n");
    // Committing `.imgx 1` leaves layer 1 alone in the draw order, so the cut PNG of layer 2 is
    // never opened; drawing it would raise. Layer 1 also stays green although its file is blue by
    // now, since reordering is no reason to load again.
    CommitLayers();
    Page();
    EXPECT_EQ(ScreenPixel(640, 700), green);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(image_port(3).picture.Data());
}

TEST_F(Layers, AssignedPicturesGoByTheirFirstLetterAfterAClear) {
    RunLines(".filter 闇\n.img1 g100\n");
    FinishLayerActions();
    // The case of the first letter picks the port: `B` goes to the back layer, `b` to the visual
    // one. Either call first empties the other layers and sets both filter values to 0.
    AssignLayerImage("Bx");
    EXPECT_EQ(image_port(back_layer).name, "Bx");
    EXPECT_EQ(image_port(visual_layer).name, "");
    EXPECT_EQ(filter_sub(), 0u);
    EXPECT_EQ(image_port(2).name, "");
    filter_add() = 5;
    AssignLayerImage("bx");
    EXPECT_EQ(image_port(visual_layer).name, "bx");
    EXPECT_EQ(image_port(back_layer).name, "");
    EXPECT_EQ(filter_add(), 0u);
}

TEST_F(Layers, BaseLayersLeaveTheActorsOut) {
    RunLines(".img0 red\n.img1 g100\n");
    FinishLayerActions();
    Image target;
    target.Create(4, 1280, 720);
    // Pixel (640, 700) lies under both pictures, so its colour shows whether the actor was drawn.
    // The second draw goes over the same target.
    DrawBaseLayers(target);
    EXPECT_EQ(PixelOf(target, 640, 700), red);
    DrawLayers(target);
    EXPECT_EQ(PixelOf(target, 640, 700), green);
}

// Whatever the target held stays nowhere the back picture leaves uncovered: moved off the
// corner, smaller than the screen, or not drawn yet.
TEST_F(Layers, EveryPixelTheBackPictureLeavesOpenIsCleared) {
    // Differs from the cleared value 0 and from every expected colour, so a pixel the draw failed
    // to touch cannot pass.
    constexpr uint32_t stale = bgra(1, 2, 3, 4);
    Image& screen = GameMain::screen();
    Write("image/back/small.png", test::solid_png(100, 100, red));
    // A step moves the picture by 50. After `@>` black starts at column 50 and column 49 must be
    // 0; after `@<` it ends at column 1229 and 1230 must be 0. Opaque black and a cleared pixel
    // differ in alpha alone.
    struct Case {
        const char* lines;
        int x, y;
        uint32_t expected;
    } cases[] = {
        {".img0 black\n", 0, 0, black}, {".img0 black\n", 1279, 719, black},
        {".img0 black @>\n", 49, 0, 0}, {".img0 black @>\n", 50, 0, black},
        {".img0 black @-\n", 0, 49, 0}, {".img0 black @<\n", 1230, 0, 0},
        {".img0 small\n", 99, 99, red}, {".img0 small\n", 100, 0, 0},
        {".img0 small\n", 0, 100, 0},   {".img0\n", 0, 0, 0},
    };
    for (const Case& c : cases) {
        RunLines(c.lines);
        FinishLayerActions();
        for (int pass = 0; pass < 2; ++pass) {  // the first draw loads the picture
            screen.FillSolid(stale);
            DrawLayers(screen);
            EXPECT_EQ(ScreenPixel(c.x, c.y), c.expected) << c.lines << c.x << "," << c.y;
            screen.FillSolid(stale);
            DrawBaseLayers(screen);
            EXPECT_EQ(ScreenPixel(c.x, c.y), c.expected) << c.lines << c.x << "," << c.y;
        }
    }
    // Drawn into a handle of its own store, the back picture is cleared with the target.
    RunLines(".img0 black\n.page\n");
    Image shared = image_port(back_layer).picture;
    DrawLayers(shared);
    EXPECT_EQ(PixelOf(shared, 640, 360), 0u);
}

TEST_F(Layers, OnTheBackLayerASubFolderBeforeANameIsLost) {
    // The same order of words has different results: an actor keeps a folder given before the
    // name, the back layer does not.
    RunLines(".img0 /night black\n.img1 /night g100\n");
    FinishLayerActions();
    EXPECT_EQ(image_port(back_layer).dir, "");
    EXPECT_EQ(image_port(2).dir, "/night");
    // Given after the name, the folder holds on the back layer too. A lone `/` empties the folder
    // of an actor.
    RunLines(".img0 black /night\n.img1 /\n");
    FinishLayerActions();
    EXPECT_EQ(image_port(back_layer).dir, "/night");
    EXPECT_EQ(image_port(2).dir, "");
}

TEST_F(Layers, ANameThatWouldLeaveTheGameFolderFindsNoPicture) {
    // A picture really stands where `../x` would lead from the actor folder, so the empty port 3
    // shows that the name was turned down and not that the file was absent.
    Write("image/x.png", test::solid_png(4, 4, green));
    test::LogCapture log;
    LayerSection section;
    section.records[2].name = "..\\..\\x";
    section.records[3].name = "../x";
    ApplyLayerSection(section);
    // Loading happens in this draw. A name it will not follow leaves the port without pixels,
    // raises nothing and logs nothing, unlike a damaged file.
    DrawLayers(GameMain::screen());
    EXPECT_FALSE(image_port(2).picture.Data());
    EXPECT_FALSE(image_port(3).picture.Data());
    EXPECT_TRUE(log.empty());
}

TEST_F(Layers, ADamagedPictureRaisesOutOfTheDraw) {
    std::string png = test::solid_png(100, 100, green);
    png.resize(png.size() / 2);
    Write("image/actor/broken.png", png);
    test::LogCapture log;
    RunLines(".img1 broken\n");
    FinishLayerActions();
    try {
        DrawLayers(GameMain::screen());
        // Reached when the draw returns normally, which would mean that the cut file was accepted.
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        // Searching backwards from position 0 can match at the very start alone, so this tests for
        // a prefix and leaves the rest of the message open.
        EXPECT_EQ(std::string(error.what()).rfind("load error: ", 0), 0u) << error.what();
    }
}

TEST_F(Layers, TheSectionHoldsFiltersNamesAndPositionsAndComesBackInIndexOrder) {
    RunLines(".img0 black\n.filter 夜\n.img1 g100\n.img2 red100 <\n.imgx 1 2\n..\n");
    EXPECT_EQ(ScreenPixel(600, 700), night_green);
    EXPECT_EQ(ScreenPixel(550, 700), night_red);
    // `.imgx 1 2` lists the front layer first, while the draw order runs from back to front: port
    // 3 is drawn, then port 2 over it. That is why (600, 700), which both cover, is green.
    EXPECT_EQ(DrawOrder(), (std::vector<int>{3, 2}));
    const std::vector<uint8_t> saved = Saved();
    // The section opens with the add and subtract filters, four bytes each, lowest byte first. The
    // nine zeros after them are the record of an empty layer, which comes ahead of the back
    // layer's.
    std::vector<uint8_t> expected = {0x11, 0, 0, 0, 0, 0x16, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // A record is a length byte, the name, then x and y as 32-bit values, lowest byte first. The
    // −50 of `red100` is therefore CE FF FF FF. Every y here is 0.
    auto record = [&](const std::string& name, int32_t x) {
        expected.push_back(uint8_t(name.size()));
        expected.insert(expected.end(), name.begin(), name.end());
        for (int k = 0; k < 4; ++k) expected.push_back(uint8_t(uint32_t(x) >> (8 * k)));
        for (int k = 0; k < 4; ++k) expected.push_back(0);
    };
    record("black", 0);
    record("g100", 0);
    record("red100", -50);
    for (int i = 0; i < 7; ++i) record("", 0);
    // 8 filter bytes, 11 records with 9 fixed bytes each and 15 letters of names: 8 + 99 + 15 =
    // 122.
    ASSERT_EQ(saved.size(), 122u);
    EXPECT_EQ(saved, expected);

    // Leaves an order waiting, so that the load can be seen to drop it. Otherwise it would take
    // effect at the next commit and override the index order.
    RunLines(".imgx 1 2\n");
    ASSERT_EQ(pending_order().size(), 2u);
    memory_in in(saved.data(), uint32_t(saved.size()));
    ASSERT_TRUE(LoadLayers(in));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_TRUE(pending_order().empty());
    EXPECT_EQ(DrawOrder(), (std::vector<int>{2, 3}));
    RunLines("..\n");
    // The section carries no draw order, so port 3 is now drawn last and red covers the pixel that
    // was green before saving.
    EXPECT_EQ(ScreenPixel(600, 700), night_red);
    EXPECT_EQ(ScreenPixel(560, 700), night_red);
    EXPECT_EQ(ScreenPixel(680, 700), night_green);
}

TEST_F(Layers, ASectionCutAnywhereChangesNothing) {
    RunLines(".img0 black\n.filter 夜\n.img1 g100\n.img2 red100 <\n.imgx 1 2\n..\n");
    const std::vector<uint8_t> saved = Saved();
    // Gives the live layers a filter, a name and a waiting order that differ from the saved ones,
    // so that a partly applied section would show.
    RunLines(".filter 夕\n.img3 red100\n.imgx 3 1\n");
    FinishLayerActions();
    const std::vector<uint8_t> before = Saved();
    // Tries every shorter length, from no bytes at all to one byte less than the whole. Both the
    // plain read and the load must refuse it, each on a fresh stream.
    for (size_t cut = 0; cut < saved.size(); ++cut) {
        memory_in in(saved.data(), uint32_t(cut));
        LayerSection section;
        ASSERT_FALSE(ReadLayerSection(in, section)) << cut;
        memory_in again(saved.data(), uint32_t(cut));
        ASSERT_FALSE(LoadLayers(again)) << cut;
        ASSERT_EQ(Saved(), before) << cut;
        // The waiting order is no part of the saved bytes, so the comparison above cannot see it
        // and it needs its own check.
        ASSERT_EQ(pending_order().size(), 2u) << cut;
        ASSERT_EQ(filter_add(), 0x220000u);
    }
}

TEST_F(Layers, ResetAndClearEmptyThePendingOrder) {
    RunLines(".img0 black\n.img1 g100\n.img2 red100\n..\n.imgx 1 2\n");
    ASSERT_EQ(pending_order().size(), 2u);
    RunLines(".reset\n");
    EXPECT_TRUE(pending_order().empty());
    EXPECT_EQ(image_port(back_layer).name, "");
    RunLines(".img0 black\n.img1 g100\n.img2 red100 @<\n..\n");
    // Had the dropped `.imgx 1 2` survived the reset, layer 1 would be in front and this pixel
    // green. In index order the red layer 2 covers it.
    EXPECT_EQ(ScreenPixel(600, 700), red);
    EXPECT_EQ(ScreenPixel(680, 700), green);
}

TEST_F(Layers, StartingAgainFindsEveryLayerEmpty) {
    // Leaves something of each kind behind: names, a filter, a waiting order and a movement still
    // in its queue.
    RunLines(".img0 black\n.filter 夜\n.img1 g100\n.imgx 1\n.img2 >\n");
    Restart();
    for (int i = 0; i < layer_count; ++i) {
        EXPECT_TRUE(image_port(i).name.empty());
        EXPECT_TRUE(image_action(i).queue.empty());
    }
    EXPECT_TRUE(draw_order().empty());
    EXPECT_TRUE(pending_order().empty());
    EXPECT_EQ(filter_add() | filter_sub(), 0u);
}

}  // namespace
