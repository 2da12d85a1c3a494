/*
 * Runs the built imgdump program through the shell and checks its exit status, printed text and
 * written pictures. run_imgdump redirects both output streams into files of the test's temporary
 * directory and reads them back. The PSD and MNG examples are built in memory, written to that
 * directory and passed by path, so the expected text contains the paths.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tests/image/load_helpers.h"
#include "tests/image/mng_fixture.h"
#include "tests/image/psd_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// status is the exit code, or -1 when the command did not exit normally.
struct run_result {
    int status;
    std::string out, err;
};

// The arguments go to the shell as they are, so callers must quote their paths. Output file names
// are fixed: another run in the same directory overwrites them, which is harmless as the texts are
// already in the result.
run_result run_imgdump(const test::TempDir& dir, const std::string& arguments) {
    const std::string out = (dir.path() / "stdout.txt").string(),
                      err = (dir.path() / "stderr.txt").string();
    const int status = std::system(
        ("'" IMGDUMP_PATH "' " + arguments + " > '" + out + "' 2> '" + err + "'").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read("stdout.txt"),
            dir.read("stderr.txt")};
}

// The layer spans rows 4 to 5 and columns 3 to 4, hence "1x1 at 3,4" in the dump. The merged
// picture has two samples per channel and gives the 2x1 base. The quote in the name exercises
// escaping.
std::string psd_example() {
    fixture::psd_layer l{.top = 4, .left = 3, .bottom = 5, .right = 4};
    l.channels = {{0, 0, "\x01"}, {1, 0, "\x02"}, {2, 0, "\x03"}};
    l.key = "mul ";
    l.opacity = 128;
    l.flags = 2;
    l.clipping = 1;
    l.name = "L\"1";
    return fixture::psd_file({.layers = {l}, .merged = {"\x01\x02", "\x01\x02", "\x01\x02"}});
}

// With 10 ticks per second, the FRAM delay of 3 ticks becomes 300 ms. FRAM precedes both images,
// so both frames get its name and delay. TERM's 0x7FFFFFFF means repeat without end and is printed
// as -1.
std::string mng_example() {
    fixture::bytes fram, term;
    fram.u8(1).raw("a").u8(0).u8(2).u8(0).u8(0).u8(0).be32(3);
    term.u8(3).u8(0).be32(0).be32(0x7FFFFFFF);
    return fixture::mng_signature() + fixture::mhdr(100, 80, 10) +
           fixture::png_chunk("FRAM", fram) + fixture::embedded_pixel(1, 2, 3) +
           fixture::png_chunk("TERM", term) + fixture::embedded_pixel(4, 5, 6) + fixture::mend();
}

// Quotes and bytes outside ASCII are printed as \x escapes, while a printable byte stays itself,
// which is why a plain Z ends the Mode text.
TEST(Imgdump, PrintsFramesAndProperties) {
    test::TempDir dir;
    const std::string psd = dir.write("ex.psd", psd_example()).string();
    const std::string mng = dir.write("ex.mng", mng_example()).string();
    run_result r = run_imgdump(dir, "'" + psd + "' '" + mng + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "file " + psd +
                         " frames 1 canvas 2x1 loop 0 0 base 2x1\n"
                         "frame 0 1x1 at 3,4 delay 0 alpha 1 name \"L\\x221\"\n"
                         "  prop \"Group\" \"1\"\n"
                         "  prop \"Mode\" \"mul  (\\x8F\\xE6\\x8EZ)\"\n"
                         "  prop \"Opacity\" \"128 (50%)\"\n"
                         "  prop \"Visible\" \"1\"\n"
                         "file " +
                         mng +
                         " frames 2 canvas 100x80 loop 1 -1 base none\n"
                         "frame 0 1x1 at 0,0 delay 300 alpha 1 name \"a\"\n"
                         "frame 1 1x1 at 0,0 delay 300 alpha 1 name \"a\"\n");
}

TEST(Imgdump, WritesEveryPictureThatHasPixels) {
    test::TempDir dir;
    const std::string psd = dir.write("ex.psd", psd_example()).string();
    const std::string mng = dir.write("anim.mng", mng_example()).string();
    std::filesystem::create_directory(dir.path() / "out");
    run_result r = run_imgdump(
        dir, "--out '" + (dir.path() / "out").string() + "' '" + psd + "' '" + mng + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "out")) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, and ElementsAre compares in order.
    std::sort(names.begin(), names.end());
    // The PSD adds a base picture to its frame; the MNG has none and yields only its two frames.
    EXPECT_THAT(names, testing::ElementsAre("anim-0.png", "anim-1.png", "ex-0.png", "ex-base.png"));
    Frames back = fixture::load(dir.read("out/anim-1.png"));
    // The second pixel was written as R, G, B = 4, 5, 6 and reads back in B, G, R, A order.
    EXPECT_THAT(fixture::pixels(back.frames[0]), testing::ElementsAre(fixture::bgra{6, 5, 4, 255}));
}

TEST(Imgdump, FailedFileGivesStatusOneAndTheErrorOnStderr) {
    test::TempDir dir;
    const std::string good = dir.write("ex.psd", psd_example()).string();
    const std::string bad = dir.write("bad.bin", "not an image").string();
    // The bad file goes first, to show that the good one is still dumped and that its success does
    // not reset the status.
    run_result r = run_imgdump(dir, "'" + bad + "' '" + good + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, testing::HasSubstr("unknown format"));
    EXPECT_THAT(r.err, testing::HasSubstr("load error: " + bad + "[0]"));
    EXPECT_THAT(r.out, testing::StartsWith("file " + good + " frames 1"));
}

TEST(Imgdump, CommandLineOutcomes) {
    test::TempDir dir;
    const std::string folder = (dir.path() / "pictures").string();
    std::filesystem::create_directory(folder);
    const std::string missing = (dir.path() / "missing.png").string();
    struct Case {
        std::string arguments;
        int status;
        std::string out_start, err;
    } cases[] = {
        {"'" + folder + "'", 1, "", folder + ": cannot read (Is a directory)\n"},
        {"'" + missing + "'", 1, "", missing + ": cannot read (No such file or directory)\n"},
        {"-h", 0, "usage: imgdump [--out DIR] FILE...\n", ""},
        {"--help", 0, "usage: imgdump [--out DIR] FILE...\n", ""},
    };
    // An empty out_start matches any stdout, while stderr is compared in full.
    for (const Case& c : cases) {
        run_result r = run_imgdump(dir, c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments;
        EXPECT_THAT(r.out, testing::StartsWith(c.out_start)) << c.arguments;
        EXPECT_EQ(r.err, c.err) << c.arguments;
    }
    // Kept out of the table because its stderr is matched by prefix only. Usage shown for a
    // missing argument goes to stderr with status 2, whereas requested help goes to stdout with 0.
    run_result none = run_imgdump(dir, "");
    EXPECT_EQ(none.status, 2);
    EXPECT_THAT(none.err, testing::StartsWith("usage: imgdump [--out DIR] FILE...\n"));
}

}  // namespace
