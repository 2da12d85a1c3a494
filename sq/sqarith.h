// Integer arithmetic of the binary operators: 32-bit wrapping, shifts by the
// low five bits, and the two divisions that C leaves undefined given results.
// Shared by the generic operator code and the interpreter's integer fast path.
#pragma once

#include <climits>
#include <cstdint>

#include "sq/sqopcodes.h"
#include "sq/sqtexts.h"
#include "sq/sqvm.h"

namespace sq {

// Integers order by the sign of their 32-bit wrapping difference, as scripts were written
// to expect (so 2000000000 > -2000000000 is false).
inline SQInteger integer_compare(SQInteger x, SQInteger y) {
    auto d = static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(y));
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

inline SQInteger integer_arith(SQVM& v, int op, SQInteger sx, SQInteger sy) {
    uint32_t x = static_cast<uint32_t>(sx), y = static_cast<uint32_t>(sy);
    uint32_t r = 0;
    switch (op) {
        case AR_ADD:
            r = x + y;
            break;
        case AR_SUB:
            r = x - y;
            break;
        case AR_MUL:
            r = x * y;
            break;
        case AR_DIV:
            if (sy == 0) v.raise_text(TXT_DIVISION_BY_ZERO);
            r = (sx == INT_MIN && sy == -1) ? static_cast<uint32_t>(INT_MIN)
                                            : static_cast<uint32_t>(sx / sy);
            break;
        case AR_MOD:
            if (sy == 0) v.raise_text(TXT_MODULO_BY_ZERO);
            r = (sy == -1) ? 0u : static_cast<uint32_t>(sx % sy);
            break;
        case AR_BAND:
            r = x & y;
            break;
        case AR_BOR:
            r = x | y;
            break;
        case AR_BXOR:
            r = x ^ y;
            break;
        case AR_SHL:
            r = x << (y & 31u);
            break;
        case AR_SHR:
            r = static_cast<uint32_t>(sx >> (y & 31u));
            break;
        case AR_USHR:
            r = x >> (y & 31u);
            break;
    }
    return static_cast<SQInteger>(r);
}

}  // namespace sq
