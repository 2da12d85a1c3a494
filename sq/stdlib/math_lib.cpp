// Results are computed in double and handed to scripts as 32-bit floats.
#include <sqstdmath.h>

#include <cmath>

#include "sq/stdlib/crt_rand.h"
#include "sq/stdlib/registration.h"

namespace {

// Integers skip the float path because a 32-bit float is exact only up to 2^24: 16777217 stays
// itself here but would become 16777216 through SQFloat. A value that is not a number reads as 0.
double number_at(HSQUIRRELVM v, SQInteger idx) {
    SQFloat f = 0;
    if (sq_gettype(v, idx) == OT_INTEGER) {
        SQInteger i = 0;
        sq_getinteger(v, idx, &i);
        return double(i);
    }
    sq_getfloat(v, idx, &f);
    return double(f);
}

// Returns 1, the number of results on the stack, so a native function can return this call
// directly.
SQInteger push_float(HSQUIRRELVM v, double value) {
    sq_pushfloat(v, static_cast<SQFloat>(value));
    return 1;
}

// The math function is a template argument, so each instance is a plain function pointer that fits
// SQRegFunction. Slot 1 holds `this`; arguments start at 2.
template <double (*F)(double)>
SQInteger unary(HSQUIRRELVM v) {
    return push_float(v, F(number_at(v, 2)));
}

template <double (*F)(double, double)>
SQInteger binary(HSQUIRRELVM v) {
    return push_float(v, F(number_at(v, 2), number_at(v, 3)));
}

// These wrappers pin the double overload of each std function and give the templates a function
// whose address can be taken. Domain errors are not trapped: sqrt of -1 gives the script a NaN.
double c_sqrt(double x) { return std::sqrt(x); }
double c_sin(double x) { return std::sin(x); }
double c_cos(double x) { return std::cos(x); }
double c_tan(double x) { return std::tan(x); }
double c_asin(double x) { return std::asin(x); }
double c_acos(double x) { return std::acos(x); }
double c_atan(double x) { return std::atan(x); }
double c_log(double x) { return std::log(x); }
double c_log10(double x) { return std::log10(x); }
double c_exp(double x) { return std::exp(x); }
double c_fabs(double x) { return std::fabs(x); }
double c_floor(double x) { return std::floor(x); }
double c_ceil(double x) { return std::ceil(x); }
double c_pow(double x, double y) { return std::pow(x, y); }
double c_atan2(double y, double x) { return std::atan2(y, x); }

// Integer result; the absolute value of the most negative integer wraps to itself.
SQInteger math_abs(HSQUIRRELVM v) {
    SQInteger i = 0;
    sq_getinteger(v, 2, &i);
    // Negating as unsigned avoids signed overflow. For -5, u is 0xFFFFFFFB and 0 - u is 5;
    // 0x80000000 gives 0x80000000 again.
    uint32_t u = static_cast<uint32_t>(i);
    if (i < 0) u = 0u - u;
    sq_pushinteger(v, static_cast<SQInteger>(u));
    return 1;
}

SQInteger math_rand(HSQUIRRELVM v) {
    sq_pushinteger(v, sqstd::crt_rand());
    return 1;
}

SQInteger math_srand(HSQUIRRELVM v) {
    SQInteger seed = 0;
    sq_getinteger(v, 2, &seed);
    sqstd::crt_srand(static_cast<uint32_t>(seed));
    return 0;
}

const SQRegFunction math_functions[] = {
    {"sqrt", unary<c_sqrt>, 2, ".n"},   {"sin", unary<c_sin>, 2, ".n"},
    {"cos", unary<c_cos>, 2, ".n"},     {"asin", unary<c_asin>, 2, ".n"},
    {"acos", unary<c_acos>, 2, ".n"},   {"log", unary<c_log>, 2, ".n"},
    {"log10", unary<c_log10>, 2, ".n"}, {"tan", unary<c_tan>, 2, ".n"},
    {"atan", unary<c_atan>, 2, ".n"},   {"atan2", binary<c_atan2>, 3, ".nn"},
    {"pow", binary<c_pow>, 3, ".nn"},   {"floor", unary<c_floor>, 2, ".n"},
    {"ceil", unary<c_ceil>, 2, ".n"},   {"exp", unary<c_exp>, 2, ".n"},
    {"srand", math_srand, 2, ".n"},     {"rand", math_rand, 1, nullptr},
    {"fabs", unary<c_fabs>, 2, ".n"},   {"abs", math_abs, 2, ".n"},
};

}  // namespace

// Expects the target table on top of the stack. Once a key and a value are pushed the table sits
// at -3, and sq_newslot pops both, so the same index works for each constant.
SQRESULT sqstd_register_mathlib(HSQUIRRELVM v) {
    sqstd::register_functions(v, -1, math_functions);
    sq_pushstring(v, "RAND_MAX", -1);
    sq_pushinteger(v, sqstd::crt_rand_max);
    sq_newslot(v, -3, SQFalse);
    sq_pushstring(v, "PI", -1);
    sq_pushfloat(v, static_cast<SQFloat>(3.14159265358979323846));
    sq_newslot(v, -3, SQFalse);
    return SQ_OK;
}
