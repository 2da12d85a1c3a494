// The string library: format, strip, lstrip, rstrip, split and the "regexp" class, and
// the C interface to the same regular-expression engine.
#ifndef RUVIMA_SQ_SQSTDSTRING_H
#define RUVIMA_SQ_SQSTDSTRING_H

#include <squirrel.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SQRex SQRex;

typedef struct {
    const SQChar* begin;
    SQInteger len;
} SQRexMatch;

// The error text is static; nullptr is returned for a malformed pattern.
SQUIRREL_API SQRex* sqstd_rex_compile(const SQChar* pattern, const SQChar** error);
SQUIRREL_API void sqstd_rex_free(SQRex* exp);
SQUIRREL_API SQBool sqstd_rex_match(SQRex* exp, const SQChar* text);
SQUIRREL_API SQBool sqstd_rex_search(SQRex* exp, const SQChar* text, const SQChar** out_begin,
                                     const SQChar** out_end);
SQUIRREL_API SQBool sqstd_rex_searchrange(SQRex* exp, const SQChar* text_begin,
                                          const SQChar* text_end, const SQChar** out_begin,
                                          const SQChar** out_end);
SQUIRREL_API SQInteger sqstd_rex_getsubexpcount(SQRex* exp);
SQUIRREL_API SQBool sqstd_rex_getsubexp(SQRex* exp, SQInteger n, SQRexMatch* subexp);

// Formats the arguments after the format string at nformatstringidx into the scratchpad.
SQUIRREL_API SQRESULT sqstd_format(HSQUIRRELVM v, SQInteger nformatstringidx, SQInteger* outlen,
                                   SQChar** output);

SQUIRREL_API SQRESULT sqstd_register_stringlib(HSQUIRRELVM v);

#ifdef __cplusplus
}
#endif

#endif
