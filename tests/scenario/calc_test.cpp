/*
 * Compiles expression text with CalcCompiler and checks the result either as code words or by
 * running the code on a TestState and reading its value. Tables pin known values, error messages,
 * number forms and code shapes. The last test then generates random token sequences, feeding their
 * text to the compiler and the same tokens to a small reference evaluator, and compares both
 * outcomes. Variables live in the fixture's host and last from one evaluation to the next within a
 * test, while the code is replaced each time.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <random>

#include "scenario/calc_compiler.h"
#include "tests/scenario/scenario_test_util.h"
#include "tests/scenario/support/test_host.h"
#include "tests/support/log_capture.h"
#include "tests/support/raised.h"

namespace {

using namespace script_op;
using test::word;
using test::word_imm;

// The value counts only when error is empty; after an error it stays 0.
struct Outcome {
    std::string error;  // empty when it compiled and ran
    int32_t value = 0;
};

class Calc : public ::testing::Test {
protected:
    // Compiles the expression into fresh code and runs it to the end.
    Outcome evaluate(const std::string& text) {
        code = ScriptCode();
        Outcome outcome;
        // Errors from compiling and from running end up in the same field. "1 / 0" is reported
        // there just like a syntax error.
        outcome.error = test::raised_message([&] {
            CalcCompiler::Compile(host, code, text.c_str());
            test::TestState state(host, code);
            state.run_to_end();
            outcome.value = state.GetResult();
        });
        return outcome;
    }

    test::TestHost host;
    ScriptCode code;
    test::LogCapture log;
};

TEST_F(Calc, ValuesOfTheDocumentedTable) {
    // When a higher-ranking operator follows, the right side takes in all that remains. "1 - 2 * 3
    // + 4" is therefore 1 - (6 + 4) = -9, and "1 + 2 * 3 == 8" is 1 + (6 == 8) = 1.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"8 - 4 - 2", 2},
        {"1 - 2 * 3 + 4", -9},  // the right operand takes in the rest
        {"1 + 2 * 3 - 4", 3},
        {"2 * 3 + 4 * 5", 26},
        {"1 + 2 * 3 == 8", 1},
        {"(1 - 2) * 3 + 4", 1},
        {"3 > 2 == 1", 1},
        {"!0 + 1", 2},
        {"--5", 5},
        {"-5", -5},
        {"0x1F", 31},
        {"017", 15},
        {"0", 0},
        {"0x7FFFFFFF", INT32_MAX},
        {"ONE + TWO*TWO", 5},
        {"7 / 2", 3},
        {"2 >= 2", 1},
        {"2 <= 1", 0},
        {"3 != 3", 0},
        {"1 & 0", 0},
        {"1 | 0", 1},
        {"1 ^ 1", 0},
        {"2 < 3", 1},
    };
    for (const Case& c : cases) {
        Outcome outcome = evaluate(c.text);
        EXPECT_EQ(outcome.error, "") << c.text;
        EXPECT_EQ(outcome.value, c.value) << c.text;
    }
}

TEST_F(Calc, ParenthesesKeepTheirValue) {
    // The names a, b and c stand for variables 2000, 2001 and 2002, so "(a + b) - c" is -4 - 10 =
    // -14.
    host.variables[2000] = 3;
    host.variables[2001] = -7;
    host.variables[2002] = 10;
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"(a) + b", -4},        {"(a + b) - a", -7},     {"(a - 1) == b", 0},
        {"(a + b) - c", -14},   {"(b == 1 + b * 2)", 0}, {"((a)) * (b)", -21},
        {"(a) + (b) + (c)", 6}, {"-(a - 5)", 2},         {"!(a - 3)", 1},
        {"(1 + 2 * 3) - 4", 3},
    };
    for (const Case& c : cases) {
        Outcome outcome = evaluate(c.text);
        EXPECT_EQ(outcome.error, "") << c.text;
        EXPECT_EQ(outcome.value, c.value) << c.text;
    }
}

TEST_F(Calc, ErrorsOfTheDocumentedTable) {
    // The token after a value is taken as an operator, and its right operand is read before its
    // kind is judged. That is why "1 2" reports a bad end, while "1 2 3" reports a missing
    // operator.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"5 = a", "不正な代入"},
        {"a + b = 1", "不正な代入"},
        {"1 2", "不正な終端"},
        {"", "不正な終端"},
        {"1 +", "不正な終端"},
        {"1 2 3", "演算子が必要"},
        {"1 (2)", "演算子が必要"},
        {"1 !2", "演算子が必要"},
        {"(1 + 2", "ネスト不整合"},
        {"1 + 2)", "ネスト不整合"},
        {")", "不正な閉じ括弧"},
        {"*2", "値が必要"},
        {"08", "数値表記「08」が不正"},
        {"09", "数値表記「09」が不正"},
        {"1e5", "数値表記「1e5」が不正"},
        {"0X1F", "数値表記「0X1F」が不正"},
        {"12abc", "数値表記「12abc」が不正"},
        {"2147483648", "数値表記「2147483648」が不正"},
        {"0x80000000", "数値表記「0x80000000」が不正"},
        {"0x", "数値表記「0x」が不正"},
        {"zz", "未定義の識別子「zz」"},
        {"a = [", "未定義の識別子「[」"},
        {"]", "未定義の識別子「]」"},
        {"{", "未定義の識別子「{」"},
        {"1 + }", "未定義の識別子「}」"},
        {"1 / 0", "ゼロ除算"},
    };
    for (const Case& c : cases) {
        // Each message must be both raised and logged, so evaluate has to come before the look at
        // the log.
        EXPECT_EQ(evaluate(c.text).error, c.message) << c.text;
        EXPECT_EQ(log.last(), c.message) << c.text;
    }
}

TEST_F(Calc, ParseNumberBases) {
    // A leading zero means octal only without a sign: "017" is 15, but "-017" is -17. The largest
    // octal value, 017777777777, is exactly INT32_MAX.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"0", 0},
        {"017", 15},
        {"0x1f", 31},
        {"0xFF", 255},
        {"-017", -17},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"0x7FFFFFFF", INT32_MAX},
        {"017777777777", INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(CalcCompiler::ParseNumber(c.text), c.value) << c.text;
    // Two of these miss the range by one: -2147483649, and 020000000000, which is 2 * 8^10 =
    // 2147483648. The empty text and a lone sign have no digits at all.
    for (const char* bad : {"", "-", "-2147483649", "020000000000", "0x1g", "1-", "--1", "+1"})
        EXPECT_EQ(test::raised_message([&] { CalcCompiler::ParseNumber(bad); }),
                  std::string("数値表記「") + bad + "」が不正")
            << bad;
}

TEST_F(Calc, ShiftJisNamesAreWholeCharacters) {
    // The trail byte of the first character is "[", which must not end the name.
    host.variables[2003] = 12;
    // The sum is 13 only if all four bytes are looked up as one name. A "[" standing alone is an
    // undefined identifier, as the error table shows.
    EXPECT_EQ(evaluate("\x83\x5B\x83\x8D + 1").value, 13);
}

TEST_F(Calc, CodeShapes) {
    // Operands from 128 up refer to constants, so 128 is the first and 129 the second; lower ones
    // are registers. The result ends in register 0, which is why "(a)", loaded into register 1,
    // needs a MOVE. "a > 2" becomes 2 < a with the operands swapped, and a chained assignment
    // computes its value once and saves it to each target in written order.
    struct Case {
        const char* text;
        std::vector<uint32_t> words;
        std::vector<int32_t> constants;
    } cases[] = {
        {"(a)", {word_imm(LOAD, 1, 2000), word(MOVE, 0, 1, 0)}, {}},
        {"a = b + 1",
         {word_imm(LOAD, 0, 2001), word(ADD, 0, 0, 128), word_imm(SAVE, 0, 2000)},
         {1}},
        {"a == 1 | b == 2",
         {word_imm(LOAD, 0, 2000), word(EQ, 0, 0, 128), word_imm(LOAD, 1, 2001),
          word(EQ, 1, 1, 129), word(OR, 0, 0, 1)},
         {1, 2}},
        {"-5", {word(NEG, 0, 128, 0)}, {5}},
        {"--5", {word(NEG, 0, 128, 0), word(NEG, 0, 0, 0)}, {5}},
        {"a > 2", {word_imm(LOAD, 0, 2000), word(LT, 0, 128, 0)}, {2}},
        {"a = b = 5",
         {word(MOVE, 0, 128, 0), word_imm(SAVE, 0, 2000), word_imm(SAVE, 0, 2001)},
         {5}},
        {"7", {word(MOVE, 0, 128, 0)}, {7}},
    };
    for (const Case& c : cases) {
        // Fresh code for each case, so the comparison sees this expression's words and constants
        // alone. Nothing is run here.
        code = ScriptCode();
        CalcCompiler::Compile(host, code, c.text);
        EXPECT_EQ(code.code, c.words) << c.text;
        EXPECT_EQ(code.constants, c.constants) << c.text;
    }
}

TEST_F(Calc, NestingLimit) {
    // Each open parenthesis adds one level: 127 of them just reach the limit and 128 pass it.
    std::string ok = std::string(127, '(') + "1" + std::string(127, ')');
    Outcome outcome = evaluate(ok);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.value, 1);
    std::string deep = std::string(128, '(') + "1" + std::string(128, ')');
    EXPECT_EQ(evaluate(deep).error, "ネスト数オーバー");
}

TEST_F(Calc, AssignmentChainStoresEveryTarget) {
    Outcome outcome = evaluate("a = b = 5");
    EXPECT_EQ(outcome.value, 5);
    EXPECT_EQ(host.variables[2000], 5);
    EXPECT_EQ(host.variables[2001], 5);
    // An assignment also yields the stored value, so the result and variable 1000 must both be -1.
    EXPECT_EQ(evaluate("@f = 0 - 1").value, -1);
    EXPECT_EQ(host.variables[1000], -1);
}

// A model of the parse on values instead of registers: the same Operand/Reduce recursion,
// the same counters, the first run-time fault kept until the parse is done.
class Reference {
public:
    // The value is the number itself for VALUE and an index into the variables for VARIABLE. Other
    // kinds leave it at 0.
    struct Token {
        uint8_t kind;
        int32_t value;
    };

    // Only the pointer to the variables is kept, so the array must outlive this object, and the
    // values read are those at the time of evaluate.
    Reference(std::vector<Token> tokens, const int32_t* variables)
        : tokens_(std::move(tokens)), variables_(variables) {}

    // Good for one call per object, since the position, counters and fault are not reset.
    Outcome evaluate() {
        Outcome outcome;
        try {
            std::vector<int32_t> targets;
            // A target needs something after its "=", hence more than two tokens. With "a =" alone
            // the loop leaves both tokens to the parse, which then reports a bad end.
            while (tokens_.size() - position_ > 2 &&
                   tokens_[position_].kind == CalcCompiler::VARIABLE &&
                   tokens_[position_ + 1].kind == CalcCompiler::ASSIGN) {
                targets.push_back(tokens_[position_].value);
                position_ += 2;
            }
            int32_t value = reduce(operand());
            // An unclosed parenthesis is noticed only here. "(1 + 2" runs out of tokens with
            // parentheses_ still at 1.
            if (counter_ != 0 || parentheses_ != 0) throw std::string("ネスト不整合");
            // Run-time faults come last because the compiler must accept the whole text before
            // anything runs: "1 / 0 )" reports the nesting, not the division.
            if (fault_) throw *fault_;
            outcome.value = value;
        } catch (const std::string& message) {
            outcome.error = message;
        }
        return outcome;
    }

private:
    // The ranks come from the compiler itself, so both sides share them; the value tables above
    // are what pin them down.
    static int precedence(uint8_t kind) {
        return CalcCompiler::Precedence(CalcCompiler::Token{kind, 0});
    }
    bool next(Token& token) {
        if (position_ >= tokens_.size()) return false;
        token = tokens_[position_++];
        return true;
    }
    // Counts open parentheses and operators waiting for their right side alike, so a long chain of
    // rising operators uses up the same 127 levels.
    void nest() {
        if (++counter_ > 127) throw std::string("ネスト数オーバー");
    }
    int32_t operand() {
        Token t;
        if (!next(t)) throw std::string("不正な終端");
        switch (t.kind) {
            case CalcCompiler::OPEN: {
                // The two counters fall at different places: counter_ when this call is done,
                // parentheses_ when reduce reads the closing token.
                nest();
                ++parentheses_;
                int32_t v = reduce(operand());
                --counter_;
                return v;
            }
            case CalcCompiler::CLOSE:
                throw std::string("不正な閉じ括弧");
            case CalcCompiler::VALUE:
                return t.value;
            case CalcCompiler::VARIABLE:
                return variables_[t.value];
            case CalcCompiler::MINUS:
                // Signs apply to the next operand alone, so "!0 + 1" is 1 + 1 = 2. Negating as
                // unsigned lets INT32_MIN wrap to itself, where signed negation would be
                // undefined.
                return int32_t(0u - uint32_t(operand()));
            case CalcCompiler::BANG:
                return operand() == 0;
            default:
                throw std::string("値が必要");
        }
    }
    int32_t reduce(int32_t left) {
        Token t;
        if (!next(t)) return left;
        // A closing parenthesis ends just the innermost reduce. In "(1 + 2 * 3) - 4" the call that
        // made 6 consumes it, and the outer one carries on with 1 + 6 = 7 and then 7 - 4 = 3.
        if (t.kind == CalcCompiler::CLOSE) {
            if (parentheses_ == 0) throw std::string("ネスト不整合");
            --parentheses_;
            return left;
        }
        nest();
        int32_t right = operand();
        // The end of the tokens ranks 0, so it never draws the right side further.
        int following = position_ < tokens_.size() ? precedence(tokens_[position_].kind) : 0;
        // In "2 * 3 + 4 * 5" the "+" does not outrank "*", so 6 is formed first. After "+ 4" the
        // "*" does outrank it, and this call turns 4 into 20, giving 26.
        if (following > precedence(t.kind)) right = reduce(right);
        --counter_;
        return reduce(apply(t.kind, left, right));
    }
    int32_t apply(uint8_t kind, int32_t x, int32_t y) {
        // Unsigned arithmetic wraps modulo 2^32, so INT32_MAX + 1 becomes INT32_MIN without
        // undefined behaviour.
        uint32_t ux = uint32_t(x), uy = uint32_t(y);
        switch (kind) {
            // Leading targets were already taken off in evaluate, so an "=" that gets here follows
            // something else, as in "5 = a".
            case CalcCompiler::ASSIGN:
                throw std::string("不正な代入");
            case CalcCompiler::PLUS:
                return int32_t(ux + uy);
            case CalcCompiler::MINUS:
                return int32_t(ux - uy);
            case CalcCompiler::TIMES:
                return int32_t(ux * uy);
            case CalcCompiler::DIVIDE:
                if (y == 0) return fault("ゼロ除算");
                // The quotient would be 2147483648, one more than int32_t can hold.
                if (x == INT32_MIN && y == -1) return fault("オーバーフロー");
                return x / y;
            case CalcCompiler::EQUAL:
                return x == y;
            case CalcCompiler::NOT_EQUAL:
                return x != y;
            case CalcCompiler::GREATER:
                return x > y;
            case CalcCompiler::LESS:
                return x < y;
            case CalcCompiler::GREATER_EQUAL:
                return x >= y;
            case CalcCompiler::LESS_EQUAL:
                return x <= y;
            case CalcCompiler::AND:
                // These three work on truth values, not bits, and give 0 or 1: 2 & 1 is 1 here.
                return x != 0 && y != 0;
            case CalcCompiler::OR:
                return x != 0 || y != 0;
            case CalcCompiler::XOR:
                return (x != 0) != (y != 0);
            default:
                throw std::string("演算子が必要");
        }
    }
    int32_t fault(const char* message) {
        if (!fault_) fault_ = message;
        return 0;
    }

    std::vector<Token> tokens_;
    const int32_t* variables_;
    size_t position_ = 0;
    int counter_ = 0;
    int parentheses_ = 0;
    std::optional<std::string> fault_;
};

// One element in both forms, text for the compiler and token for the reference. The two must mean
// the same, or a mismatch would say nothing about the compiler.
struct Piece {
    std::string text;
    Reference::Token token;
};

class Generator {
public:
    explicit Generator(uint32_t seed) : random_(seed) {}

    // Gives 0 to n - 1, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    Piece atom() {
        // Half the atoms are variables. INT32_MAX provokes wrapping, and the small numbers include
        // 0 for divisions by zero.
        switch (pick(6)) {
            case 0:
                return {"a", {CalcCompiler::VARIABLE, 2000}};
            case 1:
                return {"b", {CalcCompiler::VARIABLE, 2001}};
            case 2:
                return {"c", {CalcCompiler::VARIABLE, 2002}};
            case 3:
                return {"TWO", {CalcCompiler::VALUE, 2}};
            case 4:
                return {"0x7FFFFFFF", {CalcCompiler::VALUE, INT32_MAX}};
            default: {
                // Drawn once and used twice, so the text and the token carry the same number.
                int v = pick(12);
                return {std::to_string(v), {CalcCompiler::VALUE, v}};
            }
        }
    }

    Piece op() {
        static const std::pair<const char*, uint8_t> ops[] = {
            {"+", CalcCompiler::PLUS},
            {"-", CalcCompiler::MINUS},
            {"*", CalcCompiler::TIMES},
            {"/", CalcCompiler::DIVIDE},
            {"==", CalcCompiler::EQUAL},
            {"!=", CalcCompiler::NOT_EQUAL},
            {">", CalcCompiler::GREATER},
            {"<", CalcCompiler::LESS},
            {">=", CalcCompiler::GREATER_EQUAL},
            {"<=", CalcCompiler::LESS_EQUAL},
            {"&", CalcCompiler::AND},
            {"|", CalcCompiler::OR},
            {"^", CalcCompiler::XOR},
        };
        // The bound has to match the 13 rows above: a larger one would read past the table, and a
        // smaller one would leave operators untested.
        auto [text, kind] = ops[pick(13)];
        return {text, {kind, 0}};
    }

    // A well-formed expression.
    void expression(std::vector<Piece>& out, int depth) {
        // Below depth 4 only atoms are made. With at most five levels that split in two, an
        // expression has no more than 2^5 = 32 atoms.
        int choice = depth > 4 ? 0 : pick(5);
        if (choice == 0) {
            out.push_back(atom());
        } else if (choice == 1) {
            out.push_back(pick(2) ? Piece{"-", {CalcCompiler::MINUS, 0}}
                                  : Piece{"!", {CalcCompiler::BANG, 0}});
            expression(out, depth + 1);
        } else if (choice == 2) {
            out.push_back({"(", {CalcCompiler::OPEN, 0}});
            expression(out, depth + 1);
            out.push_back({")", {CalcCompiler::CLOSE, 0}});
        } else {
            // No parentheses are added around the two sides, so the parser's own grouping rules,
            // not the shape built here, decide the value.
            expression(out, depth + 1);
            out.push_back(op());
            expression(out, depth + 1);
        }
    }

    // Any sequence of tokens.
    void noise(std::vector<Piece>& out) {
        // Zero to seven tokens, so the empty expression is tried too.
        int length = pick(8);
        for (int i = 0; i < length; ++i) {
            switch (pick(5)) {
                case 0:
                    out.push_back(atom());
                    break;
                case 1:
                    out.push_back(op());
                    break;
                case 2:
                    out.push_back({"(", {CalcCompiler::OPEN, 0}});
                    break;
                case 3:
                    out.push_back({")", {CalcCompiler::CLOSE, 0}});
                    break;
                default:
                    out.push_back(pick(2) ? Piece{"=", {CalcCompiler::ASSIGN, 0}}
                                          : Piece{"!", {CalcCompiler::BANG, 0}});
            }
        }
    }

private:
    std::mt19937 random_;
};

TEST_F(Calc, AgreesWithAReferenceEvaluator) {
    // The fixed seed makes a failure repeatable with the same standard library.
    Generator generator(20261221);
    int failures = 0;
    // Even rounds use well-formed expressions and odd ones noise. Ten failures end the loop to
    // keep the output readable.
    for (int round = 0; round < 4000 && failures < 10; ++round) {
        for (int v = 0; v < 3; ++v) host.variables[2000 + v] = generator.pick(21) - 10;
        // About one round in ten puts INT32_MIN into a variable, to reach the overflowing division
        // and the wrapping negation; the ordinary values run from -10 to 10.
        if (generator.pick(10) == 0) host.variables[2000 + generator.pick(3)] = INT32_MIN;
        std::vector<Piece> pieces;
        if (round % 2 == 0) {
            generator.expression(pieces, 0);
        } else {
            generator.noise(pieces);
        }
        std::string text;
        std::vector<Reference::Token> tokens;
        for (const Piece& piece : pieces) {
            // The space keeps neighbours apart: without it "!" followed by "=" would read as "!=",
            // which is a different token from the two given to the reference.
            text += piece.text + " ";
            tokens.push_back(piece.token);
        }
        Reference reference(tokens, host.variables);
        // The reference goes first because the compiled code may assign to a, b or c and so change
        // what it would read.
        Outcome expected = reference.evaluate();
        int32_t before[3] = {host.variables[2000], host.variables[2001], host.variables[2002]};
        Outcome actual = evaluate(text);
        for (int v = 0; v < 3; ++v) host.variables[2000 + v] = before[v];
        // Messages must match in every case, values only where no error is expected.
        bool same = actual.error == expected.error &&
                    (!expected.error.empty() || actual.value == expected.value);
        if (!same) {
            ++failures;
            ADD_FAILURE() << "\"" << text << "\": expected " << expected.value << " "
                          << expected.error << ", got " << actual.value << " " << actual.error;
        }
    }
}

}  // namespace
