// The pack writer of tools/pack and the ruvima-pack command, checked through the engine's own
// pack reader.
#include "tools/pack/pack_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/pack_format.h"
#include "base/pack_storage.h"
#include "pack_key.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

// POSIX leaves the declaration of environ to the program. run_pack hands it to posix_spawn so that
// the command sees the same environment as the test.
extern char** environ;

namespace {

using test::BytesAre;

constexpr const char* key = "ruvima-default";
const std::string golden_path = std::string(RUVIMA_TEST_DATA) + "/golden.dat";

// Reads in binary, byte for byte. A file that cannot be opened gives an empty string and no error,
// so check the command's exit status before comparing what it wrote.
std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct PackRun {
    // Because of the -1, a command that was not started or was killed by a signal matches none of
    // the statuses 0, 1 and 2 that the tests expect.
    int status = -1;  // -1 when it did not exit
    std::string out, err;
};

// Runs ruvima-pack with the arguments.
PackRun run_pack(std::vector<std::string> arguments) {
    // The command writes to files and not to pipes, so it cannot block on a full pipe while this
    // process sits in waitpid. Each run has its own folder.
    test::TempDir streams;
    const std::filesystem::path out = streams.path() / "stdout", err = streams.path() / "stderr";
    // This must come before the loop that fills argv: inserting can move the strings, and the
    // pointers taken from them would then dangle. posix_spawn does not search PATH, so the macro
    // has to be a usable path.
    arguments.insert(arguments.begin(), RUVIMA_PACK_COMMAND);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child, before the command starts. O_CREAT makes both files even when
    // the command prints nothing.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    PackRun run;
    int status = 0;
    // pid is only set when the spawn succeeded, so that test comes first. Waiting for the exit
    // also means that both streams are complete when they are read below.
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out = streams.read("stdout");
    run.err = streams.read("stderr");
    return run;
}

// Its exit status only.
int run_pack_command(std::vector<std::string> arguments) {
    return run_pack(std::move(arguments)).status;
}

std::string golden_tree_bytes() {
    // The length is given because the first byte is zero: built from the pointer alone, the string
    // would end there and be empty. Thirteen bytes make one block of eight and a tail of five.
    return std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 13);
}

// golden.dat holds exactly this tree. Changing a name or a byte here breaks both the golden read
// and the exact rebuild.
void write_golden_tree(const test::TempDir& dir) {
    dir.write("root/script/a.txt", "abc");
    dir.write("root/image/back/b.bin", golden_tree_bytes());
}

// The whole file as a string, or "<missing>" when the pack has no such entry, which lets a test
// check presence and contents in one comparison.
std::string open_text(const PackStorage& storage, const std::string& folder,
                      const std::string& name) {
    pack_in in;
    if (!storage.Open(in, folder, name)) return "<missing>";
    std::string bytes(in.size(), '\0');
    in.read(bytes.data(), uint32_t(bytes.size()));
    return bytes;
}

// Two ASCII names whose hashes under `key` are equal, found by a birthday search.
std::pair<std::string, std::string> colliding_names() {
    // The hashes depend on the key, so a pair found here collides only in a pack written with that
    // same key.
    uint32_t key_check = pack_key_check(pack_hash_seed(), key);
    std::unordered_map<uint32_t, std::string> seen;
    for (uint32_t i = 0;; ++i) {
        std::string name = "n" + std::to_string(i) + ".txt";
        // emplace keeps the earlier entry when the hash is already there and reports it through
        // `other`. The number in each name differs, so the two names returned are never the same.
        // With evenly spread 32-bit hashes the search takes about 80,000 names.
        auto [other, fresh] = seen.emplace(pack_name_hash(key_check, name), name);
        if (!fresh) return {other->second, name};
    }
}

TEST(PackScramble, InvertsUnscrambleForEveryTailLength) {
    for (uint32_t size : {1u, 7u, 8u, 9u, 13u, 64u, 1000u}) {
        // Rounded up to whole blocks of eight: size 13 gives (13 + 7) / 8 * 8 = 16. The padding is
        // zero and is part of the comparison below, so it has to come back as zeros.
        std::string plain(size_t(size + 7) / 8 * 8, '\0');
        // 37 is odd, so the low byte takes 256 different values before it repeats, and a block
        // decoded in the wrong place shows up.
        for (uint32_t i = 0; i < size; ++i) plain[i] = char(i * 37 + 11);
        std::string scrambled(plain.size(), '\0');
        std::string decoded(plain.size(), '\0');
        // Both keys start equal and are compared again after the calls: the two directions must
        // leave the key in the same state, not just restore the bytes.
        uint64_t write_key = 0x0123456789ABCDEFull;
        uint64_t read_key = write_key;
        pack_scramble(scrambled.data(), plain.data(), size, write_key);
        pack_unscramble(decoded.data(), scrambled.data(), size, read_key);
        EXPECT_EQ(decoded, plain) << size;
        EXPECT_EQ(read_key, write_key) << size;
    }
}

TEST(GoldenPack, ReadsBackByteForByte) {
    PackStorage storage;
    ASSERT_TRUE(storage.AddPack(golden_path, key));
    EXPECT_EQ(open_text(storage, "script", "a.txt"), "abc");
    EXPECT_THAT(open_text(storage, "image/back", "b.bin"), BytesAre(golden_tree_bytes()));
    // a.txt exists, but in another folder, so a lookup that went by the name alone would fail
    // here.
    EXPECT_EQ(open_text(storage, "image/back", "a.txt"), "<missing>");
}

TEST(PackCommand, RebuildsTheGoldenPackExactly) {
    test::TempDir dir;
    write_golden_tree(dir);
    std::string out = (dir.path() / "out.dat").string();
    ASSERT_EQ(
        run_pack_command({"--key", key, "--version", "1", out, (dir.path() / "root").string()}), 0);
    // Compares raw bytes and not only contents, so a change of layout that the reader would still
    // accept is caught as well.
    EXPECT_THAT(file_bytes(out), BytesAre(file_bytes(golden_path)));
}

TEST(PackCommand, SameFolderGivesTheSameBytes) {
    test::TempDir dir;
    write_golden_tree(dir);
    // 7919 leaves 19 when divided by 20, so the files are made in the order f0, f19, f18 down to
    // f1. All twenty names occur once, and the order of creation is not the order of the names.
    for (int i = 0; i < 20; ++i)
        dir.write("root/many/f" + std::to_string(i * 7919 % 20), std::to_string(i));
    std::string root = (dir.path() / "root").string();
    std::string first = (dir.path() / "first.dat").string();
    std::string second = (dir.path() / "second.dat").string();
    ASSERT_EQ(run_pack_command({"--version", "7", first, root}), 0);
    ASSERT_EQ(run_pack_command({"--version", "7", second, root}), 0);
    std::string bytes = file_bytes(first);
    EXPECT_EQ(bytes, file_bytes(second));

    PackStorage storage;
    // The command ran without --key, so opening the pack with ruvima_pack_key also checks which
    // key it uses by default.
    ASSERT_TRUE(storage.AddPack(first, ruvima_pack_key));
    EXPECT_EQ(open_text(storage, "many", "f0"), "0");
    EXPECT_EQ(open_text(storage, "script", "a.txt"), "abc");
}

TEST(PackCommand, RefusesNamesThatHashAlike) {
    auto [one, two] = colliding_names();
    // Equal names would be one file written twice, and the test would prove nothing about
    // collisions.
    ASSERT_NE(one, two);
    struct Case {
        const char* what;
        std::string first;
        std::string second;
    };
    // The colliding pair serves first as two files of one folder, then as two folders that each
    // hold an a.txt. Names and folders both have to be checked.
    for (const Case& c : {Case{"names of one folder", "script/" + one, "script/" + two},
                          Case{"folders", one + "/a.txt", two + "/a.txt"}}) {
        test::TempDir dir;
        dir.write("root/" + c.first, "1");
        dir.write("root/" + c.second, "2");
        std::filesystem::path out = dir.path() / "out.dat";
        // The key must be the one colliding_names searched with. Status 1 means the input was
        // refused, while 2 is kept for wrong arguments.
        EXPECT_EQ(run_pack_command({"--key", key, out.string(), (dir.path() / "root").string()}), 1)
            << c.what;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
    }
}

TEST(PackCommand, RefusesAFileOfFourGigabytes) {
    test::TempDir dir;
    dir.write("root/script/a.txt", "abc");
    std::filesystem::path big = dir.write("root/movie/big.bin", "");
    std::error_code ec;
    // 4 << 30 is 4294967296, one more than 32 bits can hold. Growing the file by resizing writes
    // no data, so where sparse files are supported it takes hardly any disk space.
    std::filesystem::resize_file(big, 4ull << 30, ec);
    if (ec) GTEST_SKIP() << "this file system refuses a 4 GiB sparse file";
    std::filesystem::path out = dir.path() / "out.dat";
    EXPECT_EQ(run_pack_command({out.string(), (dir.path() / "root").string()}), 1);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(PackCommand, BadArgumentsAreUsageErrors) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "root");
    std::string out = (dir.path() / "out.dat").string();
    std::string root = (dir.path() / "root").string();
    // The first element is spelled out because the type of the whole list is deduced from it.
    // 4294967296 is one above the largest version accepted.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                      {out},
                                                      {"--version", "x1", out, root},
                                                      {"--version", "4294967296", out, root},
                                                      {"--colour", "red", out, root},
                                                      {out, root, root}})
        EXPECT_EQ(run_pack_command(arguments), 2) << arguments.size();
    EXPECT_FALSE(std::filesystem::exists(out));
    // The arguments are well formed here and only the folder is absent, so the status is 1 and not
    // 2.
    EXPECT_EQ(run_pack_command({out, (dir.path() / "missing").string()}), 1);
}

TEST(PackCommand, EachMistakeIsNamedInOneLine) {
    test::TempDir dir;
    dir.write("root/a.txt", "abc");
    const std::string root = (dir.path() / "root").string();
    const std::string out = (dir.path() / "out.dat").string();
    const std::string hint = " (see ruvima-pack --help)\n";
    // The expected text is the whole of stderr, so a second line would fail. "-1" is taken as the
    // value of --version and not as an option, and an option after the two paths gets the usage
    // line in place of the hint.
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"--version", "abc", out, root},
         "ruvima-pack: --version takes a whole number from 0 to 4294967295, not 'abc'" + hint},
        {{"--version", "-1", out, root},
         "ruvima-pack: --version takes a whole number from 0 to 4294967295, not '-1'" + hint},
        {{"--key"}, "ruvima-pack: --key needs a value" + hint},
        {{out, root, "--version"}, "usage: ruvima-pack [--key TEXT] [--version N] OUT.dat ROOT\n"},
        {{"--colour", "red", out, root}, "ruvima-pack: unknown option '--colour'" + hint},
    };
    for (const Case& c : cases) {
        PackRun run = run_pack(c.arguments);
        EXPECT_EQ(run.status, 2) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(PackCommand, HelpPrintsTheUsageOnStdout) {
    for (const char* option : {"-h", "--help"}) {
        PackRun run = run_pack({option});
        EXPECT_EQ(run.status, 0) << option;
        // rfind with position 0 can only match at the start, so this asks for a prefix, and
        // further help may follow it.
        EXPECT_EQ(run.out.rfind("usage: ruvima-pack [--key TEXT] [--version N] OUT.dat ROOT\n", 0),
                  0u)
            << run.out;
        EXPECT_EQ(run.err, "") << option;
    }
}

TEST(PackCommand, RefusesAnOutputInsideTheFolderItPacks) {
    test::TempDir dir;
    dir.write("root/a.txt", "abc");
    // The folder has to exist, or root/sub/new.dat could fail for want of a directory and not
    // because it lies inside the root.
    std::filesystem::create_directory(dir.path() / "root/sub");
    const std::filesystem::path root = dir.path() / "root";
    // Another name of a source file, outside the folder.
    const std::filesystem::path linked = dir.path() / "linked.dat";
    // Comparing paths cannot find this case, since linked.dat lies outside the root. Writing to it
    // would still destroy a.txt, as both names lead to the same data.
    std::filesystem::create_hard_link(root / "a.txt", linked);
    // The messages repeat the output path as it was typed, with its "..", but for the hard link
    // they name the source file that would be lost.
    struct Case {
        std::filesystem::path out;
        std::string err;
    } cases[] = {
        {root / "a.txt",
         "the pack would be written inside the folder it packs: " + (root / "a.txt").string()},
        {root / "sub/new.dat", "the pack would be written inside the folder it packs: " +
                                   (root / "sub/new.dat").string()},
        {dir.path() / "root/../root/b.dat",
         "the pack would be written inside the folder it "
         "packs: " +
             (dir.path() / "root/../root/b.dat").string()},
        {linked, "the pack would overwrite a file it packs: " + (root / "a.txt").string()},
    };
    for (const Case& c : cases) {
        PackRun run = run_pack({c.out.string(), root.string()});
        EXPECT_EQ(run.status, 1) << c.out;
        EXPECT_EQ(run.err, "ruvima-pack: " + c.err + "\n");
    }
    EXPECT_EQ(dir.read("root/a.txt"), "abc");
    EXPECT_FALSE(std::filesystem::exists(root / "sub/new.dat"));
    // This is where root/../root/b.dat leads once the ".." is resolved.
    EXPECT_FALSE(std::filesystem::exists(root / "b.dat"));
}

TEST(PackCommand, KeyTypedInUtf8MatchesTheEngineKey) {
    // The engine's key is CP932 text, like every narrow literal of the build.
    test::TempDir dir;
    dir.write("root/script/a.txt", "abc");
    std::string root = (dir.path() / "root").string();
    std::string out = (dir.path() / "out.dat").string();
    // A u8 literal is UTF-8 whatever encoding the build gives narrow literals, so it stands for
    // what a UTF-8 terminal would pass. AddPack below gets the CP932 form of the same text.
    std::string typed_key = reinterpret_cast<const char*>(u8"ゲームの鍵");
    ASSERT_EQ(run_pack_command({"--key", typed_key, out, root}), 0);
    PackStorage storage;
    ASSERT_TRUE(storage.AddPack(out, "ゲームの鍵"));
    EXPECT_EQ(open_text(storage, "script", "a.txt"), "abc");

    // A key with no CP932 form cannot be the engine's key.
    std::string refused = (dir.path() / "refused.dat").string();
    std::string no_cp932_form = reinterpret_cast<const char*>(u8"é");
    EXPECT_EQ(run_pack_command({"--key", no_cp932_form, refused, root}), 2);
    EXPECT_FALSE(std::filesystem::exists(refused));
}

TEST(PackWriter, FolderKeysJoinWithSlashAndNamesAreCp932) {
    test::TempDir dir;
    // In CP932 表 is the bytes 95 5C, and 5C is also the backslash. Code that took that byte for a
    // separator would cut the name in two.
    dir.write(reinterpret_cast<const char*>(u8"root/image/back/表.png"), "kanji");
    dir.write("root/top.txt", "top");
    std::string error;
    std::filesystem::path out = dir.path() / "out.dat";
    ASSERT_TRUE(pack_folder(dir.path() / "root", out, key, 3, error)) << error;
    PackStorage storage;
    ASSERT_TRUE(storage.AddPack(out.string(), key));
    EXPECT_EQ(open_text(storage, "image/back", "\x95\x5C.png"), "kanji");
    // A file directly under the root has the empty string as its folder.
    EXPECT_EQ(open_text(storage, "", "top.txt"), "top");
    EXPECT_EQ(open_text(storage, "image\\back", "\x95\x5C.png"), "<missing>");
}

}  // namespace
