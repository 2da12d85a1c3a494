// Tokenizer: bytes in, tokens out, with line and column for error reports.
#pragma once

#include <squirrel.h>

#include <functional>
#include <string>

namespace sq {

enum Token {
    TK_EOF = 0,
    TK_IDENTIFIER = 258,
    TK_STRING_LITERAL,
    TK_INTEGER,
    TK_FLOAT,
    TK_BASE_KW_START,
    TK_BREAK,
    TK_CASE,
    TK_CATCH,
    TK_CLASS,
    TK_CLONE,
    TK_CONTINUE,
    TK_CONST,
    TK_DEFAULT,
    TK_DELEGATE,
    TK_DELETE,
    TK_ELSE,
    TK_ENUM,
    TK_EXTENDS,
    TK_FOR,
    TK_FOREACH,
    TK_FUNCTION,
    TK_IF,
    TK_IN,
    TK_LOCAL,
    TK_NULL,
    TK_RESUME,
    TK_RETURN,
    TK_SWITCH,
    TK_THIS,
    TK_THROW,
    TK_TRY,
    TK_TYPEOF,
    TK_WHILE,
    TK_PARENT,
    TK_YIELD,
    TK_CONSTRUCTOR,
    TK_VARGC,
    TK_VARGV,
    TK_INSTANCEOF,
    TK_TRUE,
    TK_FALSE,
    TK_STATIC,
    TK_DO,
    TK_NE,
    TK_EQ,
    TK_LE,
    TK_GE,
    TK_AND,
    TK_OR,
    TK_NEWSLOT,
    TK_PLUSEQ,
    TK_MINUSEQ,
    TK_MULEQ,
    TK_DIVEQ,
    TK_MODEQ,
    TK_PLUSPLUS,
    TK_MINUSMINUS,
    TK_SHIFTL,
    TK_SHIFTR,
    TK_USHIFTR,
    TK_DOUBLE_COLON,
    TK_VARPARAMS,
    TK_ATTR_OPEN,
    TK_ATTR_CLOSE,
};

// Raised for lexical and syntax errors; the compiler turns it into a report.
struct CompileError {
    std::string desc;
};

class Lexer {
public:
    Lexer(SQLEXREADFUNC read, SQUserPointer up);
    int lex();  // next token
    int token = 0;
    int prev_token = 0;
    std::string str;  // identifier or string literal bytes
    SQInteger ival = 0;
    SQFloat fval = 0;
    // Where an error is reported: the line, and a count of the characters consumed (the one
    // looked at next not included) since the start or the last newline between tokens,
    // which counts as 1.
    SQInteger line = 1, column = -1;
    SQInteger prev_line = 1;   // line where the previous token ended
    SQInteger token_line = 1;  // line where the current token starts
    static const char* token_text(int tok, char* buf);

private:
    void next();
    [[noreturn]] void error(const char* msg);
    int read_string(int delim, bool verbatim);
    int read_number();
    int read_id();
    SQLEXREADFUNC read_;
    SQUserPointer up_;
    int cur_ = 0;  // current byte as unsigned, 0 at the end of input
    bool eof_ = false;
};

}  // namespace sq
