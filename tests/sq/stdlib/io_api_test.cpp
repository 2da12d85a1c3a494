/*
 * Calls the C functions of the Squirrel io, blob and string libraries directly and checks their
 * return codes, the stack they leave and the bytes that reach the disk. Script text run on the
 * same VM makes some of the objects that the C calls then take from the stack. The fixture tests
 * get a VM with the standard libraries registered; the other three open their own, because they
 * choose which libraries exist or when the VM closes.
 */
#include <gtest/gtest.h>
#include <sqstdblob.h>
#include <sqstdio.h>
#include <sqstdstring.h>

#include "tests/sq/support/vm_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace {

using test::BytesAre;
using test::from_hex;

class IoApi : public sq_test::StdlibVm {
protected:
    std::string script_path(const char* name) { return (dir.path() / name).string(); }
    test::TempDir dir;
};

TEST_F(IoApi, GetFileRefusesWhatIsNotAFile) {
    SQInteger top = sq_gettop(v);
    sq_newtable(v);
    SQFILE f = nullptr;
    EXPECT_EQ(sqstd_getfile(v, -1, &f), SQ_ERROR);
    EXPECT_EQ(last_error(), "not a file");
    sq_pushinteger(v, 3);
    EXPECT_EQ(sqstd_getfile(v, -1, &f), SQ_ERROR);
    // A blob is a class instance as well, so this case shows that being an instance is not enough
    // to pass as a file.
    ASSERT_TRUE(run_for_value("return blob(2)"));
    EXPECT_EQ(sqstd_getfile(v, -1, &f), SQ_ERROR);
    EXPECT_EQ(last_error(), "not a file");
    sq_settop(v, top);
}

TEST_F(IoApi, PrimitivesWorkOnAScriptOpenedFile) {
    ASSERT_TRUE(run_for_value("return file(\"" + script_path("u") + "\", \"wb+\")"));
    SQFILE f = nullptr;
    ASSERT_EQ(sqstd_getfile(v, -1, &f), SQ_OK);
    char data[] = "0123456789";
    EXPECT_EQ(sqstd_fwrite(data, 1, 10, f), 10);
    EXPECT_EQ(sqstd_fseek(f, 0, SQ_SEEK_END), 0);
    EXPECT_EQ(sqstd_ftell(f), 10);
    EXPECT_EQ(sqstd_fseek(f, 0, SQ_SEEK_SET), 0);
    char back[10] = {};
    EXPECT_EQ(sqstd_fread(back, 1, 10, f), 10);
    EXPECT_EQ(std::string(back, 10), "0123456789");
    sq_pop(v, 1);  // the last reference: the file closes
    EXPECT_EQ(dir.read("u"), "0123456789");

    ASSERT_TRUE(run_for_value("return file(\"" + script_path("t") + "\", \"w+\")"));
    ASSERT_EQ(sqstd_getfile(v, -1, &f), SQ_OK);
    // Mode "w+" has no b, so the newline is stored as CR LF: the two bytes 61 0A become 61 0D 0A,
    // while the count returned is still the caller's 2.
    EXPECT_EQ(sqstd_fwrite(const_cast<char*>("a\n"), 1, 2, f), 2);
    EXPECT_EQ(sqstd_fflush(f), 0);
    EXPECT_THAT(dir.read("t"), BytesAre(from_hex("61 0D 0A")));
    sq_pop(v, 1);
}

TEST_F(IoApi, SubclassInstancesAreFiles) {
    ASSERT_TRUE(run_for_value(
        "class mine extends file { constructor(p) { ::file.constructor(p, \"wb\"); } }"
        " return mine(\"" +
        script_path("s") + "\")"));
    SQFILE f = nullptr;
    EXPECT_EQ(sqstd_getfile(v, -1, &f), SQ_OK);
    EXPECT_NE(f, nullptr);
    sq_pop(v, 1);
}

TEST_F(IoApi, CreateFileOwnsOnlyWhenAsked) {
    SQFILE owned = sqstd_fopen(script_path("o").c_str(), "wb");
    // SQTrue hands the handle to the new instance, so the test must not close it again; popping
    // the last reference does that.
    ASSERT_EQ(sqstd_createfile(v, owned, SQTrue), SQ_OK);
    SQFILE got = nullptr;
    ASSERT_EQ(sqstd_getfile(v, -1, &got), SQ_OK);
    EXPECT_EQ(got, owned);
    sqstd_fwrite(const_cast<char*>("x"), 1, 1, got);
    sq_pop(v, 1);  // closes it
    EXPECT_EQ(dir.read("o"), "x");

    SQFILE kept = sqstd_fopen(script_path("k").c_str(), "wb");
    // With SQFalse the instance merely borrows the handle: popping it leaves the file open, and
    // the caller has to close it.
    ASSERT_EQ(sqstd_createfile(v, kept, SQFalse), SQ_OK);
    sq_pop(v, 1);
    EXPECT_EQ(sqstd_fwrite(const_cast<char*>("y"), 1, 1, kept), 1);  // still open
    EXPECT_EQ(sqstd_fclose(kept), 0);
    EXPECT_EQ(dir.read("k"), "y");
}

TEST_F(IoApi, DoFileKeepsThisAndPushesTheResult) {
    dir.write("add.nut", "return a + 1;");
    sq_newtable(v);
    sq_pushstring(v, "a", -1);
    sq_pushinteger(v, 41);
    sq_newslot(v, -3, SQFalse);
    SQInteger top = sq_gettop(v);
    // The value on top serves as `this`, so `a` is found in the table and 41 + 1 gives 42. The
    // result lands above the table, which stays in place at -2.
    ASSERT_EQ(sqstd_dofile(v, script_path("add.nut").c_str(), SQTrue, SQFalse), SQ_OK);
    ASSERT_EQ(sq_gettop(v), top + 1);
    SQInteger result = 0;
    sq_getinteger(v, -1, &result);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(sq_gettype(v, -2), OT_TABLE);
    sq_pop(v, 1);
    ASSERT_EQ(sqstd_dofile(v, script_path("add.nut").c_str(), SQFalse, SQFalse), SQ_OK);
    EXPECT_EQ(sq_gettop(v), top);
    EXPECT_EQ(sqstd_loadfile(v, script_path("missing.nut").c_str(), SQFalse), SQ_ERROR);
    EXPECT_EQ(sq_gettop(v), top);
    sq_pop(v, 1);
}

TEST_F(IoApi, FormatWritesIntoTheScratchpad) {
    SQInteger top = sq_gettop(v);
    sq_pushstring(v, "%s=%04d", -1);
    sq_pushstring(v, "n", -1);
    sq_pushinteger(v, 42);
    SQChar* out = nullptr;
    SQInteger len = 0;
    ASSERT_EQ(sqstd_format(v, top + 1, &len, &out), SQ_OK);
    // The text lives in the VM's scratchpad, which later calls may overwrite, so it is copied at
    // once.
    EXPECT_EQ(std::string(out, size_t(len)), "n=0042");
    sq_pop(v, 1);
    EXPECT_EQ(sqstd_format(v, top + 1, &len, &out), SQ_ERROR);
    EXPECT_EQ(last_error(), "not enough paramters for the given format string");
    sq_settop(v, top);
}

TEST_F(IoApi, BlobCInterface) {
    SQInteger top = sq_gettop(v);
    // The blob stays on the stack and owns the memory behind the pointer, so writes through it are
    // valid while the blob lives.
    auto* data = static_cast<unsigned char*>(sqstd_createblob(v, 3));
    ASSERT_NE(data, nullptr);
    data[0] = 7;
    SQUserPointer p = nullptr;
    ASSERT_EQ(sqstd_getblob(v, -1, &p), SQ_OK);
    EXPECT_EQ(p, data);
    EXPECT_EQ(sqstd_getblobsize(v, -1), 3);
    EXPECT_EQ(sqstd_createblob(v, -1), nullptr);
    sq_newtable(v);
    EXPECT_EQ(sqstd_getblob(v, -1, &p), SQ_ERROR);
    EXPECT_EQ(sqstd_getblobsize(v, -1), -1);
    sq_settop(v, top);
}

TEST(IoApiWithoutBlob, CreateBlobFailsCleanly) {
    HSQUIRRELVM v = sq_open(1024);
    sq_pushroottable(v);
    sqstd_register_iolib(v);
    SQInteger top = sq_gettop(v);
    // The blob class is not registered in this VM, so creation must return null and leave nothing
    // on the stack.
    EXPECT_EQ(sqstd_createblob(v, 4), nullptr);
    EXPECT_EQ(sq_gettop(v), top);
    sq_close(v);
}

}  // namespace

namespace {

TEST(IoApiLifetime, ClosingTheVmClosesFilesHeldInCycles) {
    test::TempDir dir;
    std::string path = (dir.path() / "cycle").string();
    HSQUIRRELVM v = sq_open(1024);
    sq_pushroottable(v);
    sqstd_register_iolib(v);
    sq_pop(v, 1);
    // The table refers to itself, so its reference count does not reach zero when the chunk ends;
    // sq_close has to release it and with it the file. The value 0x41 written as a byte is the
    // expected "A".
    std::string text =
        "local t = {}; t.self <- t; t.f <- file(\"" + path + "\", \"wb\"); t.f.writen(0x41, 'b');";
    ASSERT_EQ(sq_compilebuffer(v, text.c_str(), SQInteger(text.size()), "cycle", SQFalse), SQ_OK);
    sq_pushroottable(v);
    ASSERT_EQ(sq_call(v, 1, SQFalse, SQFalse), SQ_OK);
    sq_pop(v, 1);
    sq_close(v);
    EXPECT_EQ(dir.read("cycle"), "A");
}

TEST(IoApiLifetime, ReadblobFindsABlobLibraryRegisteredLater) {
    test::TempDir dir;
    dir.write("b", "xy");
    HSQUIRRELVM v = sq_open(1024);
    sq_pushroottable(v);
    sqstd_register_iolib(v);
    std::string text =
        "return file(\"" + (dir.path() / "b").string() + "\", \"rb\").readblob(2).len()";
    ASSERT_EQ(sq_compilebuffer(v, text.c_str(), SQInteger(text.size()), "late", SQFalse), SQ_OK);
    sq_pushroottable(v);
    EXPECT_EQ(sq_call(v, 1, SQTrue, SQFalse), SQ_ERROR);
    // Just the root table is kept, because the library registration adds its classes to the table
    // on top of the stack.
    sq_settop(v, 1);
    sqstd_register_bloblib(v);
    ASSERT_EQ(sq_compilebuffer(v, text.c_str(), SQInteger(text.size()), "late", SQFalse), SQ_OK);
    sq_pushroottable(v);
    ASSERT_EQ(sq_call(v, 1, SQTrue, SQFalse), SQ_OK);
    SQInteger n = 0;
    sq_getinteger(v, -1, &n);
    EXPECT_EQ(n, 2);
    sq_close(v);
}

}  // namespace
