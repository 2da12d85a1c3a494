#include "sq/stdlib/closure_io.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "tests/sq/support/vm_fixture.h"

namespace {

// Writes append to bytes while reads advance at, so a stream just written can be read from its
// start without a rewind. The counter lets tests prove that a refused closure caused no write
// call. Keep bytes first, since tests initialise the struct with it alone.
struct memory_stream {
    std::string bytes;
    size_t at = 0;
    int writes = 0;
};

SQInteger write_memory(SQUserPointer up, SQUserPointer buf, SQInteger size) {
    auto* m = static_cast<memory_stream*>(up);
    ++m->writes;
    m->bytes.append(static_cast<const char*>(buf), size_t(size));
    return size;
}

// Gives out no more than what is left, and 0 at the end, which is how a truncated stream shows
// itself to the reader. at stays within the size, so the subtraction can't wrap.
SQInteger read_memory(SQUserPointer up, SQUserPointer buf, SQInteger size) {
    auto* m = static_cast<memory_stream*>(up);
    size_t n = std::min(size_t(size), m->bytes.size() - m->at);
    std::memcpy(buf, m->bytes.data() + m->at, n);
    m->at += n;
    return SQInteger(n);
}

// Reports one byte less than it was given, which the writer must treat as a failure. The stream
// pointer is ignored, so callers may pass nullptr.
SQInteger short_write(SQUserPointer, SQUserPointer, SQInteger size) { return size - 1; }

std::string printed;
void capture_print(HSQUIRRELVM, const SQChar* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    char buf[4096];
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // vsnprintf returns the length the full text would need, not what fitted. For 5000 characters
    // n is 5000, but the buffer holds 4095 and a terminator, so n is capped before the append.
    if (n > 0) printed.append(buf, size_t(std::min(n, int(sizeof buf) - 1)));
}

std::string where;
// Installed as the error handler, so it runs while the failing function is still on the call
// stack: level 0 is the handler itself and level 1 the function that raised the error. The result
// reads source:function:line.
SQInteger record_where(HSQUIRRELVM v) {
    SQStackInfos si;
    if (SQ_SUCCEEDED(sq_stackinfos(v, 1, &si)))
        where = std::string(si.source ? si.source : "") + ":" + (si.funcname ? si.funcname : "") +
                ":" + std::to_string(si.line);
    return 0;
}

const char* chunk = R"(class Counter { n = 0; function bump(by = 1) { n += by; return n; } }
function gen(k) { for (local i = 0; i < k; i++) yield i * 10; }
function risky(x, y = "dflt") {
  try { if (x > 2) throw "big " + x; return "ok " + x + " " + y; } catch (e) { return "caught " + e; }
}
local c = Counter(); c.bump(); c.bump(5.5);
print(c.n + "|");
foreach (v in gen(3)) print(v + " ");
print(risky(1) + " " + risky(5, "q") + "|" + vargc + "\n");
function fail(t) {
  return t.missing;
}
fail({});
)";

class ClosureIo : public sq_test::StdlibVm {
protected:
    void SetUp() override {
        StdlibVm::SetUp();
        sq_setprintfunc(v, capture_print);
        sq_newclosure(v, record_where, 0);
        sq_seterrorhandler(v);
    }

    void compile(const char* text, const char* name = "chunk.nut") {
        ASSERT_EQ(sq_compilebuffer(v, text, SQInteger(std::strlen(text)), name, SQFalse), SQ_OK);
    }

    // Calls the closure on top (left there) with the root table; returns what it printed.
    std::string call_top() {
        printed.clear();
        where.clear();
        // sq_call removes the arguments but not the closure, so it works on a copy that the pop
        // below removes. Its result is ignored because a script may end in an error on purpose;
        // that shows up in where.
        sq_push(v, -1);
        sq_pushroottable(v);
        sq_call(v, 1, SQFalse, SQTrue);
        sq_pop(v, 1);
        return printed;
    }

    // Leaves the closure on the stack; callers drop it before reading the bytes back.
    std::string written_top() {
        memory_stream m;
        EXPECT_EQ(sqstd::write_closure(v, write_memory, &m), SQ_OK) << last_error();
        return m.bytes;
    }

    // Reads the bytes; true when a closure was pushed. A failure must leave the stack as it was.
    bool read_back(const std::string& bytes, std::string* error = nullptr) {
        // Works on a copy, so the caller's bytes stay unchanged and reading starts at position 0.
        memory_stream m{bytes};
        SQInteger top = sq_gettop(v);
        if (SQ_SUCCEEDED(sqstd::read_closure(v, read_memory, &m))) {
            EXPECT_EQ(sq_gettop(v), top + 1);
            return true;
        }
        EXPECT_EQ(sq_gettop(v), top);
        if (error) *error = last_error();
        return false;
    }

    void expect_rejected(const std::string& bytes, const std::string& label) {
        std::string error;
        ASSERT_FALSE(read_back(bytes, &error)) << label;
        // rfind with position 0 matches at the start alone, which makes this a prefix test: the
        // text after "invalid stream" may differ from case to case.
        EXPECT_EQ(error.rfind("invalid stream", 0), 0u) << label << ": " << error;
    }
};

TEST_F(ClosureIo, RoundTripBehavesAndReportsLikeTheOriginal) {
    compile(chunk);
    std::string original = call_top();
    std::string original_where = where;
    // bump() and bump(5.5) add up to 6.5, gen(3) yields 0, 10 and 20, risky(5, "q") throws and
    // catches its own error, and vargc is 0 because the chunk gets no extra arguments.
    EXPECT_EQ(original, "6.5|0 10 20 ok 1 dflt caught big 5|0\n");
    EXPECT_EQ(original_where, "chunk.nut:fail:11");
    std::string bytes = written_top();
    // With the original gone, the next call_top can only reach the closure that was read back.
    sq_pop(v, 1);
    ASSERT_TRUE(read_back(bytes));
    EXPECT_EQ(call_top(), original);
    EXPECT_EQ(where, original_where);
    // a second generation is byte-identical
    EXPECT_EQ(written_top(), bytes);
    sq_pop(v, 1);
}

TEST_F(ClosureIo, KeepsParametersDefaultsAndVarargs) {
    compile("return function(a, b = 2, c = \"x\", ...) { return a + b + c + vargc; }");
    sq_pushroottable(v);
    ASSERT_EQ(sq_call(v, 1, SQTrue, SQFalse), SQ_OK);
    std::string bytes = written_top();
    // Starting from 9 makes it visible if sq_getclosureinfo leaves the count unset, since 0 is the
    // expected answer.
    SQUnsignedInteger nparams = 0, nfree = 9;
    sq_getclosureinfo(v, -1, &nparams, &nfree);
    sq_settop(v, 0);
    ASSERT_TRUE(read_back(bytes));
    SQUnsignedInteger nparams2 = 0, nfree2 = 9;
    sq_getclosureinfo(v, -1, &nparams2, &nfree2);
    EXPECT_EQ(nparams2, nparams);
    EXPECT_EQ(nfree2, 0u);
    sq_pushroottable(v);
    sq_pushinteger(v, 1);
    sq_pushinteger(v, 7);
    sq_pushstring(v, "y", -1);
    sq_pushinteger(v, 9);
    // The 5 arguments are `this`, 1, 7, "y" and 9. The sum runs left to right: 1 + 7 is 8, then
    // "8y", and the one extra argument makes vargc 1.
    ASSERT_EQ(sq_call(v, 5, SQTrue, SQFalse), SQ_OK) << last_error();
    const SQChar* s = nullptr;
    ASSERT_EQ(sq_getstring(v, -1, &s), SQ_OK);
    EXPECT_STREQ(s, "8y1");
    // Drops the result but keeps the closure in slot 1, so the same loaded closure is called
    // again, now with one argument.
    sq_settop(v, 1);
    sq_pushroottable(v);
    sq_pushinteger(v, 1);
    ASSERT_EQ(sq_call(v, 2, SQTrue, SQFalse), SQ_OK) << last_error();
    ASSERT_EQ(sq_getstring(v, -1, &s), SQ_OK);
    EXPECT_STREQ(s, "3x0");  // both defaults came back
    sq_settop(v, 0);
}

TEST_F(ClosureIo, RefusesBeforeWritingAnything) {
    compile("local x = 1; return function(a) : (x) { return a + x; }");
    sq_pushroottable(v);
    ASSERT_EQ(sq_call(v, 1, SQTrue, SQFalse), SQ_OK);
    memory_stream m;
    // x is captured from the enclosing function, so the stream would need a value that lives
    // outside this closure. The refusal must come before the first write, or the caller would be
    // left with half a stream.
    EXPECT_EQ(sqstd::write_closure(v, write_memory, &m), SQ_ERROR);
    EXPECT_EQ(m.writes, 0);
    EXPECT_EQ(last_error(), "closures with free variables cannot be serialized");
    sq_pushinteger(v, 1);
    EXPECT_EQ(sqstd::write_closure(v, write_memory, &m), SQ_ERROR);
    EXPECT_EQ(last_error(), "the object is not a closure");
    // A native closure has no bytecode to store and is refused too.
    sq_newclosure(v, record_where, 0);
    EXPECT_EQ(sqstd::write_closure(v, write_memory, &m), SQ_ERROR);
    EXPECT_EQ(m.writes, 0);
    sq_settop(v, 0);
    // a default value that cannot be stored
    compile("return function(a = {}) { return a; }");
    sq_pushroottable(v);
    ASSERT_EQ(sq_call(v, 1, SQTrue, SQFalse), SQ_OK);
    EXPECT_EQ(sqstd::write_closure(v, write_memory, &m), SQ_ERROR);
    EXPECT_EQ(m.writes, 0);
    sq_settop(v, 0);
}

TEST_F(ClosureIo, ShortWritesFail) {
    compile("return 1;");
    EXPECT_EQ(sqstd::write_closure(v, short_write, nullptr), SQ_ERROR);
    EXPECT_EQ(last_error(), "io error");
    sq_settop(v, 0);
}

TEST_F(ClosureIo, ForeignAndDamagedStreamsAreRejected) {
    compile("local t = 0; for (local i = 0; i < 3; i++) t += i; return t;");
    std::string good = written_top();
    sq_settop(v, 0);

    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::string noise(100, '\0');
    for (char& c : noise) c = char(random());
    expect_rejected(noise, "random bytes");
    // Noise would most likely fail at the first two bytes; setting them to the tag takes the
    // reader on to the fields behind it.
    noise[0] = noise[1] = char(0xFA);
    expect_rejected(noise, "random bytes after the tag");

    // The length must be given because the text holds zero bytes: 2 + 4 + 4 + 4 + 4 = 18. Without
    // it the string would end after the first \x01.
    std::string original_style(
        "\xFA\xFA"
        "RIQS"
        "\x01\0\0\0"
        "TRAP"
        "\x01\0\0\0",
        18);
    original_style.append(64, '\0');
    expect_rejected(original_style, "a 2.2 stream");

    // Takes each proper prefix, from the empty stream to one that lacks just its last byte.
    for (size_t cut = 0; cut < good.size(); ++cut)
        expect_rejected(good.substr(0, cut), "cut at " + std::to_string(cut));
    for (size_t at = 0; at < good.size(); ++at) {
        std::string flipped = good;
        // XOR with 0xFF inverts all eight bits, so the byte is sure to differ. The loop covers the
        // header, the checksum and the end mark as well as the payload.
        flipped[at] = char(flipped[at] ^ 0xFF);
        expect_rejected(flipped, "flipped at " + std::to_string(at));
    }
    std::string version2 = good;
    version2[14] =
        2;  // the format version follows the tag, 'SQIR', the character size and the body marker
    expect_rejected(version2, "version 2");
    std::string huge = good;
    // These are the three low bytes of the little-endian length, which becomes at least
    // 16,777,215. The reader has to notice that the data ends long before that.
    huge[20] = huge[21] = huge[22] = char(0xFF);  // a payload length far beyond the data
    expect_rejected(huge, "lying length");

    // The untouched stream still loads, so the refusals above are due to the changes made to it.
    ASSERT_TRUE(read_back(good));
    sq_settop(v, 0);
}

// Replays mutated streams whose checksum was made to match again, so that the decoder and
// the verifier, not the checksum, have to catch them. Run under the sanitizers.
TEST_F(ClosureIo, MutatedPayloadsNeverReachTheInterpreterUnchecked) {
    compile(chunk);
    std::string good = written_top();
    sq_settop(v, 0);
    const size_t payload_at = 24;
    // The length is stored low byte first at offsets 20 to 23. The cast to uint8_t comes first
    // because a plain char of 0x80 or more may be negative and would fill the upper bits with
    // ones.
    uint32_t length = uint32_t(uint8_t(good[20])) | uint32_t(uint8_t(good[21])) << 8 |
                      uint32_t(uint8_t(good[22])) << 16 | uint32_t(uint8_t(good[23])) << 24;
    // Confirms the layout the edits below rely on: 24 bytes of header, the payload, a 4-byte
    // checksum and a 4-byte end mark.
    ASSERT_EQ(good.size(), payload_at + length + 8);
    // Bitwise CRC-32, lowest bit first. The loop variable is unsigned char so that high bytes
    // aren't sign-extended before the XOR. It has to agree with the reader's checksum, or the
    // mutated streams would be stopped there and test nothing further.
    auto crc = [](const std::string& s) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : s) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    };
    std::mt19937 random(777);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string payload = good.substr(payload_at, length);
        // One to four edits, which may hit the same byte or leave its value as it was. None
        // changes the payload's size, so the length in the copied header still holds.
        int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            size_t at = random() % payload.size();
            switch (random() % 3) {
                case 0:
                    payload[at] = char(random());
                    break;
                case 1:
                    payload[at] = char(payload[at] ^ (1 << (random() % 8)));
                    break;
                case 2:
                    payload[at] = char(0xFF);
                    break;
            }
        }
        std::string stream = good.substr(0, payload_at) + payload;
        uint32_t c = crc(payload);
        // Appends the new checksum low byte first, then the original end mark.
        for (int i = 0; i < 4; ++i) stream += char((c >> (8 * i)) & 0xFF);
        stream += good.substr(good.size() - 4);
        std::string error;
        if (read_back(stream, &error)) {
            ++accepted;  // a mutation of names, lines or constants can stay valid
            // Accepted closures are dropped without being called: an edit may have turned a jump
            // into an endless loop.
            sq_settop(v, 0);
        } else {
            ASSERT_EQ(error.rfind("invalid stream", 0), 0u) << error;
        }
    }
    // Fails if the reader lets all the mutations through.
    EXPECT_LT(accepted, 3000);
}

}  // namespace

#include <sqstdaux.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "sq/stdlib/crt_rand.h"
#include "tests/support/temp_dir.h"

namespace {

// Every conformance case compiled, written, read back and run prints what the directly
// compiled case prints, error reports (with their lines) included.
TEST(ClosureIoCases, EveryCaseRunsTheSameAfterARoundTrip) {
    // every construct the compiler emits must pass the stream verifier; left out are the
    // scripts that sleep or take long
    std::vector<std::filesystem::path> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(RUVIMA_SQ_SCRIPTS)) {
        std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".nut" && stem != "system" && stem != "regexp_constructs")
            scripts.push_back(entry.path());
    }
    ASSERT_GE(scripts.size(), 30u);
    for (const auto& path : scripts) {
        std::ifstream in(path, std::ios::binary);
        std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string name = path.filename().string();
        auto run = [&](bool round_trip) {
            test::TempDir scratch;  // scripts create files
            test::ScopedCurrentDir here(scratch.path());
            sqstd::crt_srand(1);
            HSQUIRRELVM v = sq_open(1024);
            sq_setprintfunc(v, capture_print);
            sqstd_seterrorhandlers(v);
            sqstd::register_standard_libraries(v);
            printed.clear();
            std::string outcome;
            if (SQ_FAILED(sq_compilebuffer(v, source.data(), SQInteger(source.size()), name.c_str(),
                                           SQFalse))) {
                outcome = "<compile error>";
            } else {
                if (round_trip) {
                    memory_stream m;
                    if (SQ_FAILED(sqstd::write_closure(v, write_memory, &m))) outcome = "<refused>";
                    sq_pop(v, 1);
                    if (SQ_FAILED(sqstd::read_closure(v, read_memory, &m)))
                        outcome += "<unreadable>";
                }
                if (outcome.empty()) {
                    sq_pushroottable(v);
                    sq_call(v, 1, SQFalse, SQTrue);
                }
            }
            sq_close(v);
            return outcome + printed;
        };
        if (name == "names.nut" || name == "constants.nut") {
            // enums compile to tables among the literals: such a closure cannot be stored
            EXPECT_EQ(run(true).rfind("<refused>", 0), 0u) << name;
            continue;
        }
        std::string direct = run(false);
        EXPECT_EQ(run(true), direct) << name;
    }
}

}  // namespace

#include "sq/sqopcodes.h"

namespace {

using namespace sq;

// Builds closure streams by hand, field by field as the stream layout lays them out, so that
// the verifier can be shown code no compiler would emit.
struct hand_proto {
    int32_t stacksize = 1;
    int32_t ndefaults = 0;
    std::vector<std::string> params{"this"};
    std::vector<std::string> string_literals{"k"};
    struct op {
        int code;
        int32_t a = 0, b = 0;
    };
    std::vector<op> code;
    std::vector<hand_proto> functions;
};

struct byte_writer {
    std::string out;
    void u8(uint8_t x) { out += char(x); }
    // Shifts instead of copying memory, so the order is low byte first on any host: 0x12345678
    // becomes 78 56 34 12.
    void u32(uint32_t x) {
        for (int i = 0; i < 4; ++i) out += char((x >> (8 * i)) & 0xFF);
    }
    void text(const std::string& s) {
        u8(5);  // string value
        u32(uint32_t(s.size()));
        out += s;
    }
    // The order and width of the fields must match what the reader expects, since nothing in the
    // stream names them. Each list is preceded by its count. The payload walk in the last test
    // depends on the same order.
    void proto(const hand_proto& p) {
        text("f");
        text("hand.nut");
        u32(uint32_t(p.stacksize));
        u32(uint32_t(p.ndefaults));
        u8(0);  // neither varargs nor a generator
        u32(uint32_t(p.params.size()));
        for (const auto& n : p.params) text(n);
        u32(0);  // free variables
        u32(uint32_t(p.string_literals.size()));
        for (const auto& l : p.string_literals) text(l);
        u32(0);  // locals
        u32(0);  // lines
        u32(uint32_t(p.code.size()));
        // An instruction takes 9 bytes: one for the opcode and four for each operand. A negative
        // operand goes through uint32_t and keeps its bits.
        for (const auto& in : p.code) {
            u8(uint8_t(in.code));
            u32(uint32_t(in.a));
            u32(uint32_t(in.b));
        }
        u32(uint32_t(p.functions.size()));
        // Nested functions are written whole, in the same layout, after the code of their parent.
        for (const auto& f : p.functions) proto(f);
    }
};

// The same checksum as in the mutation test above, shared by hand_stream and the last test.
uint32_t reference_crc(const std::string& s) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

std::string hand_stream(const hand_proto& root) {
    // The body is built first because the header needs its length and the trailer its checksum.
    // The fields before the length add up to 2 + 4 + 4 + 4 + 4 + 1 + 1 = 20 bytes, so the payload
    // starts at 24.
    byte_writer body;
    body.proto(root);
    body.u32(0);  // the root's default values
    byte_writer frame;
    frame.u8(0xFA);
    frame.u8(0xFA);
    frame.u32(0x53514952);
    frame.u32(1);
    frame.u32(0x4C435652);
    frame.u32(1);
    frame.u8(4);
    frame.u8(4);
    frame.u32(uint32_t(body.out.size()));
    frame.out += body.out;
    frame.u32(reference_crc(body.out));
    frame.u32(0x5441494C);
    return frame.out;
}

class ClosureStreamVerifier : public sq_test::StdlibVm {
protected:
    // Reads the stream; on success calls the closure with the root table and gives its
    // integer result, on failure gives -1 with the error, the stack as it was.
    SQInteger load_and_call(const hand_proto& p, std::string* error) {
        std::string bytes = hand_stream(p);
        memory_stream m{bytes};
        SQInteger top = sq_gettop(v);
        if (SQ_FAILED(sqstd::read_closure(v, read_memory, &m))) {
            EXPECT_EQ(sq_gettop(v), top);
            *error = last_error();
            return -1;
        }
        sq_pushroottable(v);
        // Stays -2 if the closure loads but its call fails, which tells that case from the -1 of a
        // refused stream.
        SQInteger result = -2;
        if (SQ_SUCCEEDED(sq_call(v, 1, SQTrue, SQFalse))) {
            sq_getinteger(v, -1, &result);
            sq_pop(v, 1);
        }
        sq_settop(v, top);
        return result;
    }
};

TEST_F(ClosureStreamVerifier, OperandStackMisuseIsRejectedBeforeAnythingRuns) {
    hand_proto with_default;  // a nested function taking one default value
    with_default.params = {"this", "a"};
    with_default.ndefaults = 1;
    with_default.stacksize = 2;
    with_default.code = {{OP_RETURNNULL}};
    struct bad_case {
        const char* label;
        std::vector<hand_proto::op> code;
        int32_t stacksize;
    };
    const bad_case cases[] = {
        {"pop of nothing", {{OP_POP}, {OP_RETURNNULL}}, 1},
        {"arithmetic on one value", {{OP_LOADNULL}, {OP_ADD}, {OP_RETURN}}, 1},
        {"return of nothing", {{OP_RETURN}}, 1},
        {"throw of nothing", {{OP_THROW}}, 1},
        {"call without its arguments", {{OP_LOADNULL}, {OP_CALL, 1}, {OP_RETURN}}, 1},
        {"call without this", {{OP_LOADNULL}, {OP_CALL, 0}, {OP_RETURN}}, 1},
        {"copy below the stack", {{OP_LOADNULL}, {OP_DUP, 1}, {OP_RETURN}}, 1},
        {"set with two values", {{OP_LOADNULL}, {OP_LOADNULL}, {OP_SET}, {OP_RETURN}}, 1},
        {"array of more than was pushed", {{OP_LOADNULL}, {OP_NEWARRAY, 2}, {OP_RETURN}}, 1},
        {"closure without its default", {{OP_CLOSURE, 0}, {OP_RETURN}}, 1},
        {"member added to an integer",
         {{OP_LOADINT, 1}, {OP_LOADK, 0}, {OP_LOADINT, 2}, {OP_NEWMEMBER, 0}, {OP_RETURN}},
         1},
        {"member added to a table",
         {{OP_NEWTABLE}, {OP_LOADK, 0}, {OP_LOADINT, 2}, {OP_NEWMEMBER, 0}, {OP_RETURN}},
         1},
        {"member added after the class was replaced on one path",
         {{OP_CLASS, 0},
          {OP_LOADTRUE},
          {OP_JZ, 5},
          {OP_POP},
          {OP_NEWTABLE},
          {OP_LOADK, 0},
          {OP_LOADINT, 2},
          {OP_NEWMEMBER, 0},
          {OP_RETURN}},
         1},
        {"generator receiver entered directly",
         {{OP_LOADNULL}, {OP_FOREACHGEN, 1, 3}, {OP_RETURNNULL}, {OP_RETURNNULL}},
         5},
        {"generator receiver reached by a jump",
         {{OP_JMP, 2}, {OP_RETURNNULL}, {OP_FOREACHGEN, 1, 1}, {OP_RETURNNULL}},
         5},
        {"foreach without its receiver",
         {{OP_LOADNULL}, {OP_FOREACHPREP, 1}, {OP_FOREACH, 1, 4}, {OP_RETURNNULL}, {OP_RETURNNULL}},
         5},
        {"paths joining at different depths",
         {{OP_LOADTRUE}, {OP_JZ, 3}, {OP_LOADNULL}, {OP_RETURNNULL}},
         1},
        {"a loop that grows the stack", {{OP_LOADNULL}, {OP_JMP, 0}}, 1},
        {"trap popped that was never pushed", {{OP_POPTRAP, 1}, {OP_RETURNNULL}}, 1},
        {"paths joining with different traps",
         {{OP_LOADTRUE}, {OP_JZ, 4}, {OP_PUSHTRAP, 5}, {OP_JMP, 4}, {OP_RETURNNULL}, {OP_RETURN}},
         1},
        {"catch that reads below the error",
         {{OP_PUSHTRAP, 3}, {OP_LOADINT, 1}, {OP_THROW}, {OP_ADD}, {OP_RETURN}},
         1},
        {"jump past the end of the code", {{OP_LOADTRUE}, {OP_JZ, 3}, {OP_RETURNNULL}}, 1},
        {"unknown opcode", {{OP_COUNT}, {OP_RETURNNULL}}, 1},
        {"local beyond the frame", {{OP_GETLOCAL, 1}, {OP_RETURN}}, 1},
        {"local far beyond the frame", {{OP_GETLOCAL, 0x7FFFFFFF}, {OP_RETURN}}, 1},
        {"negative local", {{OP_LOADNULL}, {OP_SETLOCAL, -1}, {OP_RETURN}}, 1},
        {"foreach slots past the frame",
         {{OP_LOADNULL}, {OP_FOREACHPREP, 0x7FFFFFFE}, {OP_RETURNNULL}},
         5},
        {"foreach slots one past the frame",
         {{OP_LOADNULL}, {OP_FOREACHPREP, 2}, {OP_RETURNNULL}},
         5},
    };
    for (const auto& c : cases) {
        hand_proto p;
        p.stacksize = c.stacksize;
        p.code = c.code;
        p.functions = {with_default};
        std::string error;
        EXPECT_EQ(load_and_call(p, &error), -1) << c.label;
        EXPECT_EQ(error.rfind("invalid stream", 0), 0u) << c.label << ": " << error;
    }
}

TEST_F(ClosureStreamVerifier, WellFormedHandCodeRuns) {
    struct good_case {
        const char* label;
        std::vector<hand_proto::op> code;
        SQInteger result;
    };
    const good_case cases[] = {
        {"a constant", {{OP_LOADINT, 5}, {OP_RETURN}}, 5},
        {"both arms of a branch at one depth",
         {{OP_LOADFALSE}, {OP_JZ, 4}, {OP_LOADINT, 1}, {OP_JMP, 5}, {OP_LOADINT, 2}, {OP_RETURN}},
         2},
        {"a caught error arrives on the stack",
         {{OP_PUSHTRAP, 3}, {OP_LOADINT, 7}, {OP_THROW}, {OP_RETURN}},
         7},
        {"a class built here takes members",
         {{OP_CLASS, 0},
          {OP_LOADK, 0},
          {OP_LOADINT, 3},
          {OP_NEWMEMBER, 0},
          {OP_DUP, 0},
          {OP_LOADK, 0},
          {OP_GET},
          {OP_RETURN}},
         3},
        {"or keeps the tested value when it jumps",
         {{OP_LOADINT, 4}, {OP_OR, 3}, {OP_LOADINT, 9}, {OP_RETURN}},
         4},
    };
    for (const auto& c : cases) {
        hand_proto p;
        p.code = c.code;
        std::string error;
        EXPECT_EQ(load_and_call(p, &error), c.result) << c.label << ": " << error;
    }
}

}  // namespace

namespace {

// Straight-line code (no loops, no recursion) whose instructions are swapped for others that
// do not branch: every stream the verifier lets through is then run, and must fail, if at all,
// as a script error. Under the sanitizers this shows that what passes verification is safe to
// run, not only that damaged streams are caught.
TEST_F(ClosureIo, VerifiedStreamsRunSafelyWhateverTheirInstructions) {
    compile(R"(local t = { a = 1, b = "two" };
class K { x = 3; function get(d = 4) { return x + d; } }
local k = K();
local r = [k.get(), t.a, t.b, typeof k];
try { r.append(t.missing); } catch (e) { r.append("caught"); }
local f = function(p, q = 2) { return p * q - (p | q); };
print(r.len() + " " + f(5) + " " + (k instanceof K) + " " + (t.a ? "y" : "n") + "\n");
return r;
)");
    std::string good = written_top();
    sq_settop(v, 0);
    const size_t payload_at = 24;
    const std::string payload = good.substr(payload_at, good.size() - payload_at - 8);
    // where each instruction's opcode byte sits in the payload
    std::vector<size_t> opcode_at;
    {
        // Walk the layout the stream follows (the same fields hand_stream writes).
        size_t at = 0;
        auto u32 = [&] {
            uint32_t x = 0;
            for (int i = 0; i < 4; ++i) x |= uint32_t(uint8_t(payload[at + size_t(i)])) << (8 * i);
            at += 4;
            return x;
        };
        auto value = [&] {
            uint8_t tag = uint8_t(payload[at++]);
            if (tag == 3 || tag == 4) at += 4;
            if (tag == 5) at += u32();
        };
        std::function<void()> proto = [&] {
            value();
            value();
            at += 4 + 4 + 1;
            for (uint32_t n = u32(); n > 0; --n) value();  // parameters
            for (uint32_t n = u32(); n > 0; --n) value();  // free variables
            for (uint32_t n = u32(); n > 0; --n) value();  // literals
            for (uint32_t n = u32(); n > 0; --n) {
                value();
                at += 12;
            }
            at += 8 * size_t(u32());  // lines
            for (uint32_t n = u32(); n > 0; --n) {
                opcode_at.push_back(at);
                at += 9;
            }
            for (uint32_t n = u32(); n > 0; --n) proto();
        };
        proto();
    }
    ASSERT_GT(opcode_at.size(), 40u);
    const std::vector<int> straight = {
        OP_LOADNULL,   OP_LOADTRUE,  OP_LOADFALSE, OP_LOADINT,    OP_LOADK,
        OP_POP,        OP_DUP,       OP_DUP2,      OP_GETLOCAL,   OP_SETLOCAL,
        OP_THIS,       OP_ROOT,      OP_GETNAME,   OP_SETNAME,    OP_GETNAMEMETHOD,
        OP_GET,        OP_GETK,      OP_SET,       OP_NEWSLOT,    OP_NEWSLOTKEEP,
        OP_DELETE,     OP_GETMETHOD, OP_GETPARENT, OP_CALL,       OP_RETURN,
        OP_RETURNNULL, OP_ADD,       OP_SUB,       OP_BOR,        OP_SHL,
        OP_EQ,         OP_LT,        OP_IN,        OP_INSTANCEOF, OP_NEG,
        OP_BNOT,       OP_NOT,       OP_TYPEOF,    OP_NEWTABLE,   OP_NEWARRAY,
        OP_CLOSURE,    OP_CLASS,     OP_NEWMEMBER, OP_CLONE,      OP_DELEGATE,
        OP_VARGC,      OP_VARGV,     OP_YIELD,     OP_RESUME,     OP_FOREACHPREP,
        OP_POPTRAP,    OP_THROW,     OP_PINC,      OP_INC};
    std::mt19937 random(4242);
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string mutated = payload;
        for (int e = 1 + int(random() % 3); e > 0; --e) {
            size_t at = opcode_at[random() % opcode_at.size()];
            mutated[at] = char(straight[random() % straight.size()]);
        }
        std::string stream = good.substr(0, payload_at) + mutated;
        uint32_t c = reference_crc(mutated);
        for (int i = 0; i < 4; ++i) stream += char((c >> (8 * i)) & 0xFF);
        stream += good.substr(good.size() - 4);
        memory_stream m{stream};
        if (SQ_FAILED(sqstd::read_closure(v, read_memory, &m))) {
            ASSERT_EQ(last_error().rfind("invalid stream", 0), 0u);
            continue;
        }
        ++accepted;
        call_top();
        sq_settop(v, 0);
    }
    EXPECT_GT(accepted, 0);
}

}  // namespace
