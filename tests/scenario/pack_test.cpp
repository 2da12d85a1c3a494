// Scenario files found through the game's search set: a pack first, then the loose folder.
#include <gtest/gtest.h>

#include <cstring>

#include "base/error.h"
#include "base/memory_stream.h"
#include "base/pack_storage.h"
#include "pack_key.h"
#include "scenario/script.h"
#include "tests/scenario/scenario_test_util.h"
#include "tests/scenario/support/stub_commands.h"
#include "tests/support/log_capture.h"
#include "tests/support/raised.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tools/pack/pack_writer.h"

namespace {

using test::from_hex;

// Reads "<name>.txt" of the folder "script", as the game does, with a zero byte after it.
class FileHost : public Script {
public:
    // Only a reference to the storage is kept, so the storage must outlive this host.
    explicit FileHost(const PackStorage& storage) : storage_(storage) {
        test::transcript().clear();
    }

    // The storage picks the source of the bytes. A name it can't open and a read that comes up
    // short raise the same error.
    void ReadFile(const char* name, Buffer& buffer) override {
        pack_in in;
        if (!storage_.Open(in, "script", std::string(name) + ".txt")) throw_error("ロードエラー");
        buffer.Create(in.size() + 1);
        if (in.read(buffer.data(), in.size()) != in.size()) throw_error("ロードエラー");
        buffer.data()[in.size()] = 0;
    }
    bool FindConst(const std::string&, int32_t&) override { return false; }
    bool VarID(const std::string&, int32_t&) override { return false; }
    void SetVar(uint32_t, int32_t) override {}
    int32_t GetVar(uint32_t) override { return 0; }

private:
    const PackStorage& storage_;
};

std::string saved(const Script& vm) {
    buffer_io out;
    vm.Save(out);
    return std::string(out.bytes().begin(), out.bytes().end());
}

TEST(ScenarioPack, PackedAndLooseFilesCallEachOther) {
    test::TempDir dir;
    test::LogCapture log;
    dir.write("game/data.dat", pack_build(ruvima_pack_key, 1,
                                          {{"script", {{"start.txt", ".call title\n.rec back"}}}}));
    dir.write("game/script/title.txt", ".rec title");
    // Where the saved name would lead if it were followed out of the game folder.
    dir.write("x.txt", ".rec outside");
    PackStorage storage;
    // "start" exists only in the pack and "title" only in the loose folder, so the call succeeds
    // only if both places are searched.
    ASSERT_TRUE(storage.AddPack((dir.path() / "game/data.dat").string(), ruvima_pack_key));
    storage.AddPath((dir.path() / "game").string());

    FileHost vm(storage);
    vm.Load("start");
    // The limit of 10 steps ends the loop even if the script never finishes; the record check then
    // fails instead of the test hanging.
    for (int i = 0; i < 10 && !vm.instances().empty(); ++i) vm.Step();
    EXPECT_EQ(test::transcript().records,
              (std::vector<std::string>{"rec(\"title\")", "rec(\"back\")"}));

    vm.Load("start");
    const std::string before = saved(vm);
    // The section holds a count of 1, a name length of 7, the seven bytes of the name, then
    // position 0 and an empty return stack. Taken from game/script, two steps up would reach the
    // x.txt written above.
    const std::string escape =
        from_hex("01000000 07") + "..\\..\\x" + from_hex("00000000 00000000");
    memory_in in(escape.data(), uint32_t(escape.size()));
    // The name has to fail as a file that can't be loaded, and the running "start" must survive
    // the failed restore byte for byte.
    EXPECT_EQ(test::raised_message([&] { vm.Restore(in); }), "ロードエラー");
    EXPECT_EQ(saved(vm), before);
}

}  // namespace
