#include "sq/sqlexer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "sq/sqtexts.h"

namespace sq {

namespace {

const std::unordered_map<std::string_view, int>& keywords() {
    static const std::unordered_map<std::string_view, int> table = {
        {"break", TK_BREAK},
        {"case", TK_CASE},
        {"catch", TK_CATCH},
        {"class", TK_CLASS},
        {"clone", TK_CLONE},
        {"continue", TK_CONTINUE},
        {"const", TK_CONST},
        {"default", TK_DEFAULT},
        {"delegate", TK_DELEGATE},
        {"delete", TK_DELETE},
        {"else", TK_ELSE},
        {"enum", TK_ENUM},
        {"extends", TK_EXTENDS},
        {"for", TK_FOR},
        {"foreach", TK_FOREACH},
        {"function", TK_FUNCTION},
        {"if", TK_IF},
        {"in", TK_IN},
        {"local", TK_LOCAL},
        {"null", TK_NULL},
        {"resume", TK_RESUME},
        {"return", TK_RETURN},
        {"switch", TK_SWITCH},
        {"this", TK_THIS},
        {"throw", TK_THROW},
        {"try", TK_TRY},
        {"typeof", TK_TYPEOF},
        {"while", TK_WHILE},
        {"parent", TK_PARENT},
        {"yield", TK_YIELD},
        {"constructor", TK_CONSTRUCTOR},
        {"vargc", TK_VARGC},
        {"vargv", TK_VARGV},
        {"instanceof", TK_INSTANCEOF},
        {"true", TK_TRUE},
        {"false", TK_FALSE},
        {"static", TK_STATIC},
        {"do", TK_DO},
    };
    return table;
}

bool is_lead_byte(int c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFF); }
bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_xdigit(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Valid only for bytes that passed is_xdigit(). Setting bit 0x20 folds upper case to lower: 'B' is
// 0x42, becomes 0x62 and gives 11.
int xvalue(int c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

}  // namespace

// Reads the first byte at once, so the callback and its user pointer must be ready before
// construction.
Lexer::Lexer(SQLEXREADFUNC read, SQUserPointer up) : read_(read), up_(up) { next(); }

void Lexer::next() {
    if (eof_) {
        cur_ = 0;
        return;
    }
    // the read that finds the end counts as a character too
    ++column;
    SQInteger c = read_(up_);
    if (c == 0) {
        eof_ = true;
        cur_ = 0;
        return;
    }
    cur_ = static_cast<int>(c & 0xFF);
}

void Lexer::error(const char* msg) { throw CompileError{msg}; }

const char* Lexer::token_text(int tok, char* buf) {
    switch (tok) {
        case TK_IDENTIFIER:
            return "IDENTIFIER";
        case TK_STRING_LITERAL:
            return "STRING_LITERAL";
        case TK_INTEGER:
            return "INTEGER";
        case TK_FLOAT:
            return "FLOAT";
        case TK_EOF:
            return "end of file";
        case TK_DOUBLE_COLON:
            return "::";
        case TK_VARPARAMS:
            return "...";
        case TK_NEWSLOT:
            return "<-";
        case TK_ATTR_OPEN:
            return "</";
        case TK_ATTR_CLOSE:
            return "/>";
        default:
            break;
    }
    for (auto& kw : keywords())
        if (kw.second == tok) {
            std::snprintf(buf, 32, "%.*s", static_cast<int>(kw.first.size()), kw.first.data());
            return buf;
        }
    if (tok > 0 && tok < 256) {
        buf[0] = static_cast<char>(tok);
        buf[1] = 0;
        return buf;
    }
    return "?";
}

int Lexer::lex() {
    prev_line = line;
    prev_token = token;
    for (;;) {
        token_line = line;
        if (eof_ && cur_ == 0) return token = TK_EOF;
        int c = cur_;
        switch (c) {
            case '\n':
                ++line;
                column = 0;
                next();
                continue;
            case ' ':
            case '\t':
            case '\r':
            case '\f':
            case '\v':
                next();
                continue;
            case '/':
                next();
                if (cur_ == '*') {
                    next();
                    for (;;) {
                        if (eof_ && cur_ == 0) error(TXT_MISSING_IN_COMMENT);
                        if (cur_ == '*') {
                            next();
                            if (cur_ == '/') {
                                next();
                                break;
                            }
                            continue;
                        }
                        if (cur_ == '\n') ++line;  // the column runs on through a comment
                        next();
                    }
                    continue;
                }
                if (cur_ == '/') {
                    while (!(eof_ && cur_ == 0) && cur_ != '\n') next();
                    continue;
                }
                if (cur_ == '=') {
                    next();
                    return token = TK_DIVEQ;
                }
                if (cur_ == '>') {
                    next();
                    return token = TK_ATTR_CLOSE;
                }
                return token = '/';
            case '=':
                next();
                if (cur_ == '=') {
                    next();
                    return token = TK_EQ;
                }
                return token = '=';
            case '<':
                next();
                if (cur_ == '=') {
                    next();
                    return token = TK_LE;
                }
                if (cur_ == '-') {
                    next();
                    return token = TK_NEWSLOT;
                }
                if (cur_ == '<') {
                    next();
                    return token = TK_SHIFTL;
                }
                if (cur_ == '/') {
                    next();
                    return token = TK_ATTR_OPEN;
                }
                return token = '<';
            case '>':
                next();
                if (cur_ == '=') {
                    next();
                    return token = TK_GE;
                }
                if (cur_ == '>') {
                    next();
                    if (cur_ == '>') {
                        next();
                        return token = TK_USHIFTR;
                    }
                    return token = TK_SHIFTR;
                }
                return token = '>';
            case '!':
                next();
                if (cur_ == '=') {
                    next();
                    return token = TK_NE;
                }
                return token = '!';
            case '@':
                next();
                if (cur_ != '"') return token = '@';
                return read_string('"', true);
            case '"':
            case '\'':
                return read_string(c, false);
            case '{':
            case '}':
            case '(':
            case ')':
            case '[':
            case ']':
            case ';':
            case ',':
            case '?':
            case '^':
            case '~':
                next();
                return token = c;
            case '.':
                next();
                if (cur_ != '.') return token = '.';
                next();
                if (cur_ != '.') error(TXT_INVALID_TOKEN_DOTS);
                next();
                return token = TK_VARPARAMS;
            case '&':
                next();
                if (cur_ == '&') {
                    next();
                    return token = TK_AND;
                }
                return token = '&';
            case '|':
                next();
                if (cur_ == '|') {
                    next();
                    return token = TK_OR;
                }
                return token = '|';
            case ':':
                next();
                if (cur_ == ':') {
                    next();
                    return token = TK_DOUBLE_COLON;
                }
                return token = ':';
            case '*':
                next();
                if (cur_ == '=') {
                    next();
                    return token = TK_MULEQ;
                }
                return token = '*';
            case '%':
                next();
                if (cur_ == '=') {
                    next();
                    return token = TK_MODEQ;
                }
                return token = '%';
            case '-':
                next();
                if (cur_ == '=') {
                    next();
                    return token = TK_MINUSEQ;
                }
                if (cur_ == '-') {
                    next();
                    return token = TK_MINUSMINUS;
                }
                return token = '-';
            case '+':
                next();
                if (cur_ == '=') {
                    next();
                    return token = TK_PLUSEQ;
                }
                if (cur_ == '+') {
                    next();
                    return token = TK_PLUSPLUS;
                }
                return token = '+';
            default:
                if (is_digit(c)) return read_number();
                if (is_alpha(c)) return read_id();
                error(TXT_UNEXPECTED_CHARACTER);
        }
    }
}

int Lexer::read_id() {
    str.clear();
    while (is_alpha(cur_) || is_digit(cur_)) {
        str.push_back(static_cast<char>(cur_));
        next();
    }
    auto it = keywords().find(str);
    return token = (it == keywords().end() ? TK_IDENTIFIER : it->second);
}

int Lexer::read_string(int delim, bool verbatim) {
    str.clear();
    next();  // skip the opening delimiter
    for (;;) {
        if (eof_ && cur_ == 0) error(TXT_UNFINISHED_STRING);
        int c = cur_;
        if (c == delim) {
            next();
            if (verbatim && cur_ == delim) {
                str.push_back(static_cast<char>(delim));
                next();
                continue;
            }
            break;
        }
        if (c == '\n') {
            if (!verbatim) error(TXT_NEWLINE_IN_A_CONSTANT);
            str.push_back('\n');
            ++line;  // the column runs on through a string
            next();
            continue;
        }
        if (is_lead_byte(c)) {
            // A double-byte character travels whole: its second byte may be a
            // backslash or a quote that must not end or escape the literal.
            str.push_back(static_cast<char>(c));
            next();
            if (eof_ && cur_ == 0) error(TXT_UNFINISHED_STRING);
            str.push_back(static_cast<char>(cur_));
            next();
            continue;
        }
        if (c == '\\' && !verbatim) {
            next();
            switch (cur_) {
                case 't':
                    str.push_back('\t');
                    next();
                    break;
                case 'a':
                    str.push_back('\a');
                    next();
                    break;
                case 'b':
                    str.push_back('\b');
                    next();
                    break;
                case 'n':
                    str.push_back('\n');
                    next();
                    break;
                case 'r':
                    str.push_back('\r');
                    next();
                    break;
                case 'v':
                    str.push_back('\v');
                    next();
                    break;
                case 'f':
                    str.push_back('\f');
                    next();
                    break;
                case '0':
                    str.push_back('\0');
                    next();
                    break;
                case '\\':
                    str.push_back('\\');
                    next();
                    break;
                case '"':
                    str.push_back('"');
                    next();
                    break;
                case '\'':
                    str.push_back('\'');
                    next();
                    break;
                case 'x': {
                    next();
                    if (!is_xdigit(cur_)) error(TXT_HEXADECIMAL_NUMBER_EXPECTED);
                    unsigned value = 0;
                    for (int n = 0; n < 4 && is_xdigit(cur_); ++n) {
                        value = value * 16 + xvalue(cur_);
                        next();
                    }
                    str.push_back(static_cast<char>(value & 0xFF));
                    break;
                }
                default:
                    if (eof_ && cur_ == 0) error(TXT_UNFINISHED_STRING);
                    error(TXT_UNRECOGNISED_ESCAPER_CHAR);
            }
            continue;
        }
        str.push_back(static_cast<char>(c));
        next();
    }
    if (delim == '\'') {
        if (str.empty()) error(TXT_EMPTY_CONSTANT);
        if (str.size() > 1) error(TXT_CONSTANT_TOO_LONG);
        ival = static_cast<signed char>(str[0]);
        return token = TK_INTEGER;
    }
    return token = TK_STRING_LITERAL;
}

int Lexer::read_number() {
    std::string text;
    bool is_float = false;
    uint32_t value = 0;
    if (cur_ == '0') {
        text.push_back('0');
        next();
        if (cur_ == 'x' || cur_ == 'X') {
            next();
            if (!is_xdigit(cur_)) error(TXT_HEXADECIMAL_NUMBER_EXPECTED);
            while (is_xdigit(cur_)) {
                value = value * 16u + static_cast<uint32_t>(xvalue(cur_));
                next();
            }
            ival = static_cast<SQInteger>(value);
            return token = TK_INTEGER;
        }
        if (is_digit(cur_)) {
            while (is_digit(cur_)) {
                if (cur_ > '7') error(TXT_INVALID_OCTAL_NUMBER);
                value = value * 8u + static_cast<uint32_t>(cur_ - '0');
                next();
            }
            if (is_alpha(cur_) || cur_ == '.') error(TXT_INVALID_OCTAL_NUMBER);
            ival = static_cast<SQInteger>(value);
            return token = TK_INTEGER;
        }
    }
    while (is_digit(cur_)) {
        text.push_back(static_cast<char>(cur_));
        next();
    }
    if (cur_ == '.') {
        is_float = true;
        text.push_back('.');
        next();
        while (is_digit(cur_)) {
            text.push_back(static_cast<char>(cur_));
            next();
        }
    }
    if (cur_ == 'e' || cur_ == 'E') {
        is_float = true;
        text.push_back('e');
        next();
        if (cur_ == '+' || cur_ == '-') {
            text.push_back(static_cast<char>(cur_));
            next();
        }
        if (!is_digit(cur_)) error(TXT_EXPONENT_EXPECTED);
        while (is_digit(cur_)) {
            text.push_back(static_cast<char>(cur_));
            next();
        }
    }
    if (is_float) {
        fval = std::strtof(text.c_str(), nullptr);
        return token = TK_FLOAT;
    }
    for (char d : text) value = value * 10u + static_cast<uint32_t>(d - '0');
    ival = static_cast<SQInteger>(value);
    return token = TK_INTEGER;
}

}  // namespace sq
