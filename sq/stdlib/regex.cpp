/*
 * A backtracking regular expression engine over bytes. Compiling parses the pattern into a tree of
 * nodes, which the emitter flattens into a linear program; a syntax error or an exceeded limit is
 * thrown as parse_error and caught in compile. Searching runs that program from successive start
 * positions, with an explicit stack in place of recursion. Capture offsets and loop positions
 * share one register array that stays in the object, so results must be read before the next
 * search, and one object must not be searched by two threads at once.
 */
#include "sq/stdlib/regex.h"

#include <climits>

namespace sqstd {

// For byte, x is the value; for set, the index into classes_; for jump, the target. split tries x
// first and keeps y as the fallback. save and check take a register number in x.
enum class op : uint8_t {
    byte,
    any,
    set,
    bol,
    eol,
    word_boundary,
    not_word_boundary,
    split,
    jump,
    save,
    check,
    match
};

struct regex::instruction {
    op code;
    uint32_t x = 0, y = 0;
};

namespace {

// Bounds the open groups around an atom plus the quantifiers stacked on it, since the parser
// recurses for each group and the emitter for each tree level.
constexpr int max_nesting = 200;
// Counted repeats copy their body, so nested counts multiply: (a{1000}){1000} would need over a
// million instructions.
constexpr size_t max_program = 200'000;
constexpr int max_count = 65535;

// Character classes of the C locale; bytes from 0x80 up belong to none of them.
bool in_named_class(char letter, unsigned char c) {
    // Upper-case letters are plain complements, so \D, \W and the like do match bytes from 0x80
    // up. There is no complement for l and u. An unknown letter gives false.
    bool ascii = c < 0x80;
    bool lower = ascii && c >= 'a' && c <= 'z';
    bool upper = ascii && c >= 'A' && c <= 'Z';
    bool digit = ascii && c >= '0' && c <= '9';
    bool space = c == ' ' || (c >= '\t' && c <= '\r');
    bool cntrl = c < 0x20 || c == 0x7F;
    bool alpha = lower || upper;
    bool punct = ascii && !cntrl && !alpha && !digit && c != ' ';
    bool xdigit = digit || (ascii && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    switch (letter) {
        case 'a':
            return alpha;
        case 'A':
            return !alpha;
        case 'w':
            return alpha || digit || c == '_';
        case 'W':
            return !(alpha || digit || c == '_');
        case 's':
            return space;
        case 'S':
            return !space;
        case 'd':
            return digit;
        case 'D':
            return !digit;
        case 'x':
            return xdigit;
        case 'X':
            return !xdigit;
        case 'c':
            return cntrl;
        case 'C':
            return !cntrl;
        case 'p':
            return punct;
        case 'P':
            return !punct;
        case 'l':
            return lower;
        case 'u':
            return upper;
    }
    return false;
}

// Must list the same letters as the switch in in_named_class; one listed only here would compile
// to a set that matches nothing. b and B are left out because parse_atom treats them as word
// boundaries.
bool is_class_letter(char c) {
    switch (c) {
        case 'a':
        case 'A':
        case 'w':
        case 'W':
        case 's':
        case 'S':
        case 'd':
        case 'D':
        case 'x':
        case 'X':
        case 'c':
        case 'C':
        case 'p':
        case 'P':
        case 'l':
        case 'u':
            return true;
    }
    return false;
}

bool is_word(unsigned char c) { return in_named_class('w', c); }

unsigned char escaped_byte(char c) {
    switch (c) {
        case 't':
            return '\t';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 'f':
            return '\f';
    }
    return static_cast<unsigned char>(c);
}

// group and repeat have exactly one kid and alt has at least two. A concat may have none, which is
// how an empty branch or pattern is represented.
struct node {
    enum class kind {
        empty,
        byte,
        any,
        set,
        bol,
        eol,
        word_boundary,
        not_word_boundary,
        group,
        concat,
        alt,
        repeat
    };
    kind k = kind::empty;
    unsigned char c = 0;
    int index = -1;        // set index, or group number (-1: not capturing)
    int min = 0, max = 0;  // max -1: unbounded
    std::vector<node> kids;
};

// The message must be a string literal, because compile hands the pointer to its caller after the
// exception is gone.
struct parse_error {
    const char* message;
};

// Recursive descent: alternation, sequence, piece, atom, with atoms calling back into alternation
// for groups. Sets are referred to by index, since growing the vector moves its elements.
class parser {
public:
    parser(std::string_view p, std::vector<std::vector<bool>>& sets) : p_(p), sets_(sets) {}

    node parse_all() {
        node n = parse_alternation(0);
        // A sequence stops at ')' without consuming it. Inside a group parse_atom takes it; at the
        // top level nothing does, so "a)" ends here with input left over.
        if (i_ < p_.size()) throw parse_error{"unexpected ')'"};
        return n;
    }
    int groups() const { return groups_; }

private:
    bool at_end() const { return i_ >= p_.size(); }
    char peek() const { return p_[i_]; }

    node parse_alternation(int depth) {
        node first = parse_sequence(depth);
        if (at_end() || peek() != '|') return first;
        node alt;
        alt.k = node::kind::alt;
        alt.kids.push_back(std::move(first));
        // A branch may be empty: "a|" gets a second branch that matches the empty string.
        while (!at_end() && peek() == '|') {
            ++i_;
            alt.kids.push_back(parse_sequence(depth));
        }
        return alt;
    }

    node parse_sequence(int depth) {
        node seq;
        seq.k = node::kind::concat;
        while (!at_end() && peek() != '|' && peek() != ')') seq.kids.push_back(parse_piece(depth));
        if (seq.kids.size() == 1) return std::move(seq.kids[0]);
        return seq;
    }

    node parse_piece(int depth) {
        node atom = parse_atom(depth);
        // Quantifiers stack, each wrapping what came before, so "a*?" is an optional a* and not a
        // lazy loop. Each wrapper adds a tree level and so counts towards the nesting limit.
        while (!at_end() && (peek() == '*' || peek() == '+' || peek() == '?' || peek() == '{')) {
            if (++depth > max_nesting) throw parse_error{"expression nested too deeply"};
            node r;
            r.k = node::kind::repeat;
            char q = p_[i_++];
            if (q == '*') {
                r.min = 0, r.max = -1;
            } else if (q == '+') {
                r.min = 1, r.max = -1;
            } else if (q == '?') {
                r.min = 0, r.max = 1;
            } else {
                // {3} gives 3 and 3, {2,5} gives 2 and 5, and {2,} gives 2 and -1. The lower bound
                // is required, so {,5} is an error.
                r.min = read_count();
                r.max = r.min;
                if (!at_end() && peek() == ',') {
                    ++i_;
                    r.max = (!at_end() && peek() == '}') ? -1 : read_count();
                }
                if (at_end() || peek() != '}') throw parse_error{"expected '}'"};
                ++i_;
                if (r.max != -1 && r.max < r.min) throw parse_error{"invalid repetition range"};
            }
            r.kids.push_back(std::move(atom));
            atom = std::move(r);
        }
        return atom;
    }

    int read_count() {
        if (at_end() || peek() < '0' || peek() > '9')
            throw parse_error{"number expected in repetition"};
        long value = 0;
        while (!at_end() && peek() >= '0' && peek() <= '9') {
            value = value * 10 + (p_[i_++] - '0');
            // Checked after every digit, so value never exceeds 655359 and the long cannot
            // overflow on a long run of digits.
            if (value > max_count) throw parse_error{"repetition count too large"};
        }
        return int(value);
    }

    node leaf(node::kind k) {
        node n;
        n.k = k;
        return n;
    }

    // Needs at least one character left, which parse_sequence has checked. It also stops at '|'
    // and ')', so neither arrives here unescaped. A ']' or '}' outside its construct falls through
    // to a literal byte.
    node parse_atom(int depth) {
        char c = p_[i_++];
        switch (c) {
            case '(': {
                if (depth + 1 > max_nesting) throw parse_error{"expression nested too deeply"};
                node g = leaf(node::kind::group);
                if (p_.substr(i_, 2) == "?:") {
                    i_ += 2;
                } else {
                    // Numbered at the opening paren, before the contents are parsed, so in (a(b))
                    // the outer group is 1 and the inner one 2.
                    g.index = ++groups_;
                }
                g.kids.push_back(parse_alternation(depth + 1));
                if (at_end() || peek() != ')') throw parse_error{"expected paren"};
                ++i_;
                return g;
            }
            case '[':
                return parse_class();
            case '.':
                return leaf(node::kind::any);
            case '^':
                return leaf(node::kind::bol);
            case '$':
                return leaf(node::kind::eol);
            case '*':
            case '+':
            case '?':
            case '{':
                throw parse_error{"nothing to repeat"};
            case '\\': {
                if (at_end()) throw parse_error{"unexpected end of pattern"};
                char e = p_[i_++];
                if (e == 'b') return leaf(node::kind::word_boundary);
                if (e == 'B') return leaf(node::kind::not_word_boundary);
                if (is_class_letter(e)) {
                    node s = leaf(node::kind::set);
                    s.index = new_set();
                    for (int b = 0; b < 256; ++b)
                        sets_[size_t(s.index)][size_t(b)] =
                            in_named_class(e, static_cast<unsigned char>(b));
                    return s;
                }
                node b = leaf(node::kind::byte);
                b.c = escaped_byte(e);
                return b;
            }
        }
        node b = leaf(node::kind::byte);
        b.c = static_cast<unsigned char>(c);
        return b;
    }

    int new_set() {
        sets_.emplace_back(256, false);
        return int(sets_.size() - 1);
    }

    // One member of a bracket class: a byte (for ranges) or a named class merged at once.
    bool class_member(std::vector<bool>& set, unsigned char& byte) {
        // Returns false when a named class was merged, as there is then no byte to start a range.
        // In [\d-z] the '-' is therefore read as the next member, a literal.
        char c = p_[i_++];
        if (c != '\\') {
            byte = static_cast<unsigned char>(c);
            return true;
        }
        if (at_end()) throw parse_error{"expected ']'"};
        char e = p_[i_++];
        if (is_class_letter(e)) {
            for (int b = 0; b < 256; ++b)
                if (in_named_class(e, static_cast<unsigned char>(b))) set[size_t(b)] = true;
            return false;
        }
        byte = escaped_byte(e);
        return true;
    }

    node parse_class() {
        node s = leaf(node::kind::set);
        s.index = new_set();
        std::vector<bool> set(256, false);
        bool negate = false;
        if (!at_end() && peek() == '^') {
            negate = true;
            ++i_;
        }
        if (!at_end() && peek() == ']') throw parse_error{"empty class"};
        while (true) {
            if (at_end()) throw parse_error{"expected ']'"};
            if (peek() == ']') {
                ++i_;
                break;
            }
            unsigned char lo;
            if (!class_member(set, lo)) continue;
            // A '-' just before the closing bracket is literal: [a-] holds a and '-'. Otherwise it
            // starts a range, whose upper end must be a single byte.
            if (i_ + 1 < p_.size() && peek() == '-' && p_[i_ + 1] != ']') {
                ++i_;
                unsigned char hi;
                if (!class_member(set, hi)) throw parse_error{"invalid range"};
                if (hi < lo) throw parse_error{"invalid range"};
                // The counter is an int because an unsigned char would wrap at 255 and the loop
                // would not end when hi is 255.
                for (int b = lo; b <= hi; ++b) set[size_t(b)] = true;
            } else {
                set[lo] = true;
            }
        }
        // Flipped after all members are in, so the negation covers the whole class. [^a] therefore
        // also matches newlines and bytes from 0x80 up.
        if (negate) set.flip();
        sets_[size_t(s.index)] = std::move(set);
        return s;
    }

    std::string_view p_;
    size_t i_ = 0;
    int groups_ = 0;
    std::vector<std::vector<bool>>& sets_;
};

// Registers below first_loop_register hold group starts and ends; each unbounded loop takes one
// more after them. Instructions are patched through their index, because emit can reallocate the
// program.
class emitter {
public:
    emitter(std::vector<regex::instruction>& program, size_t first_loop_register)
        : program_(program), next_register_(first_loop_register) {}

    size_t registers() const { return next_register_; }

    uint32_t emit(op code, uint32_t x = 0, uint32_t y = 0) {
        if (program_.size() >= max_program) throw parse_error{"expression too large"};
        program_.push_back({code, x, y});
        return uint32_t(program_.size() - 1);
    }
    uint32_t here() const { return uint32_t(program_.size()); }

    void emit_node(const node& n) {
        switch (n.k) {
            case node::kind::empty:
                return;
            case node::kind::byte:
                emit(op::byte, n.c);
                return;
            case node::kind::any:
                emit(op::any);
                return;
            case node::kind::set:
                emit(op::set, uint32_t(n.index));
                return;
            case node::kind::bol:
                emit(op::bol);
                return;
            case node::kind::eol:
                emit(op::eol);
                return;
            case node::kind::word_boundary:
                emit(op::word_boundary);
                return;
            case node::kind::not_word_boundary:
                emit(op::not_word_boundary);
                return;
            case node::kind::group:
                if (n.index >= 0) emit(op::save, uint32_t(2 * n.index));
                emit_node(n.kids[0]);
                if (n.index >= 0) emit(op::save, uint32_t(2 * n.index + 1));
                return;
            case node::kind::concat:
                for (const node& k : n.kids) emit_node(k);
                return;
            // Earlier branches are preferred. The whole pattern "a|b" becomes 0 save, 1 split to 2
            // or 4, 2 byte a, 3 jump to 5, 4 byte b, 5 save, 6 match. Jump targets are filled in
            // last, when the end is known.
            case node::kind::alt: {
                std::vector<uint32_t> exits;
                for (size_t i = 0; i < n.kids.size(); ++i) {
                    if (i + 1 < n.kids.size()) {
                        uint32_t split = emit(op::split);
                        program_[split].x = here();
                        emit_node(n.kids[i]);
                        exits.push_back(emit(op::jump));
                        program_[split].y = here();
                    } else {
                        emit_node(n.kids[i]);
                    }
                }
                for (uint32_t j : exits) program_[j].x = here();
                return;
            }
            case node::kind::repeat:
                emit_repeat(n);
                return;
        }
    }

private:
    void emit_repeat(const node& n) {
        // The required iterations are plain copies of the body. Copies of a capturing group write
        // the same registers, so the group reports its latest iteration.
        for (int i = 0; i < n.min; ++i) emit_node(n.kids[0]);
        if (n.max == -1) {
            // An iteration that consumed nothing fails, which ends the loop instead of spinning.
            uint32_t loop_register = uint32_t(next_register_++);
            // For the whole pattern "a*", 1 is the split to 2 or 6, 2 saves the position in
            // register 2, 3 matches a, 4 checks that the position moved and 5 jumps back to 1.
            // Entering the body is tried first, which makes the loop greedy.
            uint32_t top = emit(op::split);
            program_[top].x = here();
            emit(op::save, loop_register);
            emit_node(n.kids[0]);
            emit(op::check, loop_register);
            emit(op::jump, top);
            program_[top].y = here();
            return;
        }
        std::vector<uint32_t> exits;
        // All the splits leave to the same end, so a{1,3} is one a followed by two nested options:
        // if the third copy fails, the match goes on after the second. With {0} nothing is
        // emitted.
        for (int i = n.min; i < n.max; ++i) {
            uint32_t split = emit(op::split);
            program_[split].x = here();
            exits.push_back(split);
            emit_node(n.kids[0]);
        }
        for (uint32_t s : exits) program_[s].y = here();
    }

    std::vector<regex::instruction>& program_;
    size_t next_register_;
};

}  // namespace

std::unique_ptr<regex> regex::compile(std::string_view pattern, const char** error) {
    std::unique_ptr<regex> r(new regex);
    try {
        parser p(pattern, r->classes_);
        node tree = p.parse_all();
        // Group 0 is the whole match, saved in registers 0 and 1 around the tree, hence the extra
        // one. The register total is read after emitting, since loops add to it.
        r->group_total_ = size_t(p.groups()) + 1;
        emitter e(r->program_, 2 * r->group_total_);
        e.emit(op::save, 0);
        e.emit_node(tree);
        e.emit(op::save, 1);
        e.emit(op::match);
        r->register_total_ = e.registers();
    } catch (const parse_error& err) {
        if (error) *error = err.message;
        return nullptr;
    }
    if (error) *error = nullptr;
    return r;
}

regex::~regex() = default;

// Yields a default span for an index out of range, before any search has filled the registers, and
// for a group that took no part: after (a)|b matches "b", group 1 is still -1.
regex::span regex::group(size_t index) const {
    if (index >= group_total_ || registers_.size() < 2 * group_total_) return {};
    ptrdiff_t b = registers_[2 * index], e = registers_[2 * index + 1];
    if (b < 0 || e < 0) return {};
    return {b, e};
}

// The step count is shared by all start positions, so the budget limits the whole call and not
// each attempt. The loop includes subject.size(), which lets an empty match succeed at the very
// end.
regex::outcome regex::search(std::string_view subject, size_t start, bool whole) {
    uint64_t steps = 0;
    bool exhausted = false;
    if (start > subject.size()) return outcome::no_match;
    for (size_t at = start; at <= subject.size(); ++at) {
        if (run(subject, at, whole, steps, exhausted)) return outcome::matched;
        if (exhausted) break;
        if (whole) break;
    }
    // Clears what the last attempt left in the registers, so group does not report pieces of a
    // failed match.
    registers_.assign(register_total_, -1);
    return exhausted ? outcome::too_complex : outcome::no_match;
}

bool regex::run(std::string_view s, size_t start, bool whole, uint64_t& steps, bool& exhausted) {
    const auto* text = reinterpret_cast<const unsigned char*>(s.data());
    const ptrdiff_t n = ptrdiff_t(s.size());
    registers_.assign(register_total_, -1);
    // The stack holds two kinds of entry: a choice point with the pc and position to resume from,
    // and an undo record, marked by pc UINT32_MAX, with a register's old value. Programs stay
    // under max_program, so no real pc equals the marker.
    stack_.clear();
    uint32_t pc = 0;
    ptrdiff_t pos = ptrdiff_t(start);
    while (true) {
        if (++steps > step_budget) {
            exhausted = true;
            return false;
        }
        const instruction& in = program_[pc];
        bool ok = false;
        switch (in.code) {
            case op::byte:
                ok = pos < n && text[pos] == in.x;
                if (ok) ++pos, ++pc;
                break;
            case op::any:
                ok = pos < n;
                if (ok) ++pos, ++pc;
                break;
            case op::set:
                ok = pos < n && classes_[in.x][text[pos]];
                if (ok) ++pos, ++pc;
                break;
            case op::bol:
                // Position 0 is the start of the subject, not of the search, so '^' fails when
                // searching from a later offset. Advancing pc on failure does no harm, as
                // backtracking replaces it.
                ok = pos == 0;
                ++pc;
                break;
            case op::eol:
                ok = pos == n;
                ++pc;
                break;
            case op::word_boundary:
            case op::not_word_boundary: {
                // Both ends of the subject count as non-word, so in "cat" there is a boundary at 0
                // and at 3 but not between.
                bool before = pos > 0 && is_word(text[pos - 1]);
                bool after = pos < n && is_word(text[pos]);
                ok = (before != after) == (in.code == op::word_boundary);
                ++pc;
                break;
            }
            case op::split:
                stack_.push_back({in.y, 0, pos});
                pc = in.x;
                ok = true;
                break;
            case op::jump:
                pc = in.x;
                ok = true;
                break;
            case op::save:
                // The old value is pushed before it is overwritten, so abandoning this path
                // restores the register.
                stack_.push_back({UINT32_MAX, in.x, registers_[in.x]});
                registers_[in.x] = pos;
                ++pc;
                ok = true;
                break;
            case op::check:
                ok = registers_[in.x] != pos;
                ++pc;
                break;
            case op::match:
                // With `whole`, reaching the end of the program too early counts as a failure and
                // other choices are tried: a|ab against "ab" first stops at 1, then succeeds
                // through the second branch.
                if (!whole || pos == n) return true;
                break;
        }
        if (ok) continue;
        // Undo records are applied newest first until a choice point turns up, which leaves the
        // registers as they were when that split ran. An empty stack means no choice is left for
        // this start position.
        while (true) {
            if (stack_.empty()) return false;
            backtrack b = stack_.back();
            stack_.pop_back();
            if (b.pc == UINT32_MAX) {
                registers_[b.reg] = b.value;
                continue;
            }
            pc = b.pc;
            pos = b.value;
            break;
        }
    }
}

}  // namespace sqstd
