// Every message the language core raises, in one place.
#pragma once

#include <string>

namespace sq {

// Filled by index_missing_text, which passes the key through message_text. A long string key is
// therefore cut to 50 bytes, and a key of a type without a short text form appears as its type
// name.
inline constexpr const char* TXT_INDEX_MISSING = "the index '%s' does not exist";
// Has no placeholder, so it can go to raise_text as it stands. raise_text does no formatting, and
// a text that contains %s must pass through fmt_text first.
inline constexpr const char* TXT_INDEX_MISSING_RAW = "the index doesn't exist";
// class_newmember raises this once create_instance has set the locked flag, that is, from the
// first instance on.
inline constexpr const char* TXT_CLASS_LOCKED =
    "trying to modify a class that has already been instantiated";
// Raised when an instance has no _newslot metamethod, and also when the one it has throws.
inline constexpr const char* TXT_INSTANCE_NEWSLOT =
    "class instances do not support the new slot operator";
// newslot and class_newmember check for a null key before they touch any table, so nothing has
// been stored when this is raised.
inline constexpr const char* TXT_NULL_INDEX = "null cannot be used as index";
// Takes the type name of the container, then that of the key.
inline constexpr const char* TXT_INDEXING = "indexing %s with %s";
inline constexpr const char* TXT_CANNOT_DELETE = "cannot delete a slot from %s";
// SQVM::arith does not raise this for a float operand. There a zero divisor follows the
// floating-point rules and gives an infinity or nan.
inline constexpr const char* TXT_DIVISION_BY_ZERO = "division by zero";
inline constexpr const char* TXT_MODULO_BY_ZERO = "modulo by zero";
// Takes one type name, while TXT_BITWISE_PAIR below takes the left and the right one. Mixing the
// two up would leave a %s without an argument.
inline constexpr const char* TXT_BITWISE_OP = "attempt to perform a bitwise op on a %s";
inline constexpr const char* TXT_BITWISE_PAIR = "bitwise op between '%s' and '%s'";
// The operator symbol comes first, then the left and right type names. All three are %s, so a
// wrong order would compile and merely print a misleading message.
inline constexpr const char* TXT_ARITH = "arith op %s on between '%s' and '%s'";
inline constexpr const char* TXT_NEGATE = "attempt to negate a %s";
// the spelling scripts were written against
inline constexpr const char* TXT_COMPARE = "comparsion between '%s' and '%s'";
inline constexpr const char* TXT_CALL = "attempt to call '%s'";
inline constexpr const char* TXT_WRONG_PARAMS = "wrong number of parameters";
// The first argument must be an int to match %d, so a count held in a wider integer type needs a
// cast before it goes through the variadic call.
inline constexpr const char* TXT_PARAM_TYPE =
    "parameter %d has an invalid type '%s' ; expected: '%s'";
inline constexpr const char* TXT_STACK_OVERFLOW = "stack overflow";
inline constexpr const char* TXT_NATIVE_STACK_OVERFLOW = "native stack overflow";
inline constexpr const char* TXT_NATIVE_FAILED = "native function failed";
inline constexpr const char* TXT_DEAD_GENERATOR = "resuming dead generator";
inline constexpr const char* TXT_ACTIVE_GENERATOR = "resuming active generator";
// Takes the type name of the value that was to be resumed.
inline constexpr const char* TXT_RESUME_TYPE =
    "trying to resume a '%s',only genenerator can be resumed";
inline constexpr const char* TXT_ITERATE = "cannot iterate %s";
inline constexpr const char* TXT_NEXTI_FAILED = "_nexti failed";
inline constexpr const char* TXT_INHERIT = "trying to inherit from a %s";
// Two type names, in the order in which the sentence reads them.
inline constexpr const char* TXT_INSTANCEOF = "cannot apply instanceof between a %s and a %s";
inline constexpr const char* TXT_DELEGATE = "delegate: the target must be a table";
inline constexpr const char* TXT_DELEGATE_TYPE = "delegate: the parent must be a table or null";
// Reads exactly as TXT_INDEX_MISSING does when filled with parent. A change of wording in one has
// to be made in the other to keep them alike.
inline constexpr const char* TXT_PARENT = "the index 'parent' does not exist";
inline constexpr const char* TXT_VARGV_INDEX = "vargv index out of range";
inline constexpr const char* TXT_VARGV_TYPE = "indexing vargv with %s";
inline constexpr const char* TXT_SUSPEND_NATIVE =
    "cannot suspend through native calls or metamethods";
inline constexpr const char* TXT_NOT_SUSPENDED = "the vm is not suspended";
inline constexpr const char* TXT_VM_BUSY = "the vm is suspended";
inline constexpr const char* TXT_YIELD_OUTSIDE = "yield outside a generator";
inline constexpr const char* TXT_EMPTY_ARRAY = "empty array";
inline constexpr const char* TXT_TOP_EMPTY = "top() on a empty array";
inline constexpr const char* TXT_CONVERT_STRING = "cannot convert the string";
inline constexpr const char* TXT_ASSERT = "assertion failed";
inline constexpr const char* TXT_INVALID_TYPE_TAG = "invalid type tag";
inline constexpr const char* TXT_WRONG_TYPE = "wrong argument type";
// This text, TXT_IDX_RANGE and TXT_SLICE_RANGE are separate messages with separate wording.
// Merging them would change what a script sees, since raise_text stores the text as a script
// string in last_error.
inline constexpr const char* TXT_INDEX_OUT_OF_RANGE = "index out of range";
inline constexpr const char* TXT_IDX_RANGE = "idx out of range";
inline constexpr const char* TXT_NEGATIVE_SIZE = "the size must be a positive integer";
inline constexpr const char* TXT_SLICE_RANGE = "slice out of range";
inline constexpr const char* TXT_WRONG_INDEXES = "wrong indexes";
inline constexpr const char* TXT_THREAD_NOT_IDLE = "wakeup/call a non idle thread";
inline constexpr const char* TXT_THREAD_NOT_SUSPENDED =
    "cannot wakeup a thread that is not suspended";
inline constexpr const char* TXT_SORT_COMPARE = "compare func failed";
inline constexpr const char* TXT_SORT_NUMERIC =
    "numeric value expected as return value of the compare function";
inline constexpr const char* TXT_NOT_A_CLASS = "the object is not a class";
inline constexpr const char* TXT_NOT_INSTANCE = "the object is not a class instance";
inline constexpr const char* TXT_NO_MEMBER = "the member does not exist";

// compiler and API
inline constexpr const char* TXT_EXPECTED_TOKEN = "expected '%s'";
inline constexpr const char* TXT_NESTED_TOO_DEEPLY = "expression or statement nested too deeply";
// The fixed texts of the form expected 'x' match what TXT_EXPECTED_TOKEN yields for that token:
// filled with } it gives the same text as TXT_EXPECTED_CLOSE_BRACE. Keep the quoting identical in
// both forms.
inline constexpr const char* TXT_EXPECTED_IDENTIFIER = "expected 'IDENTIFIER'";
inline constexpr const char* TXT_BREAK_OUTSIDE_LOOP = "'break' has to be in a loop block";
inline constexpr const char* TXT_CONTINUE_OUTSIDE_LOOP = "'continue' has to be in a loop block";
inline constexpr const char* TXT_EXPECTED_CLOSE_BRACE = "expected '}'";
inline constexpr const char* TXT_EXPECTED_WHILE = "expected 'while'";
inline constexpr const char* TXT_EXPECTED_IN = "expected 'in'";
inline constexpr const char* TXT_EXPECTED_CATCH = "expected 'catch'";
inline constexpr const char* TXT_SCALAR_EXPECTED = "scalar expected : integer,float or string";
inline constexpr const char* TXT_EXPECTED_CLOSE_PAREN = "expected ')'";
inline constexpr const char* TXT_EXPECTED_EQUALS = "expected '='";
inline constexpr const char* TXT_CANT_ASSIGN = "can't assign expression";
inline constexpr const char* TXT_END_OF_STATEMENT = "end of statement expected (; or lf)";
inline constexpr const char* TXT_CANT_CREATE_LOCAL = "can't 'create' a local slot";
inline constexpr const char* TXT_FREE_VARIABLE_ASSIGNED = "free variables cannot be modified";
inline constexpr const char* TXT_CANT_INCREMENT = "can't '++' or '--' an expression";
inline constexpr const char* TXT_CANT_DELETE = "can't delete an expression";
inline constexpr const char* TXT_EXPRESSION_EXPECTED_PAREN = "expression expected, found ')'";
inline constexpr const char* TXT_EXPECTED_OPEN_BRACKET = "expected '['";
inline constexpr const char* TXT_EXPECTED_CLOSE_BRACKET = "expected ']'";
inline constexpr const char* TXT_EXPRESSION_EXPECTED = "expression expected";
// The escaped quotes are part of the message. The comment terminator is harmless inside the
// literal, but it would end a block comment wrapped around this line.
inline constexpr const char* TXT_MISSING_IN_COMMENT = "missing \"*/\" in comment";
inline constexpr const char* TXT_INVALID_TOKEN_DOTS = "invalid token '..'";
inline constexpr const char* TXT_UNEXPECTED_CHARACTER = "unexpected character";
inline constexpr const char* TXT_UNFINISHED_STRING = "unfinished string";
inline constexpr const char* TXT_NEWLINE_IN_A_CONSTANT = "newline in a constant";
inline constexpr const char* TXT_HEXADECIMAL_NUMBER_EXPECTED = "hexadecimal number expected";
inline constexpr const char* TXT_UNRECOGNISED_ESCAPER_CHAR = "unrecognised escaper char";
inline constexpr const char* TXT_EMPTY_CONSTANT = "empty constant";
inline constexpr const char* TXT_CONSTANT_TOO_LONG = "constant too long";
inline constexpr const char* TXT_INVALID_OCTAL_NUMBER = "invalid octal number";
inline constexpr const char* TXT_EXPONENT_EXPECTED = "exponent expected";
inline constexpr const char* TXT_NATIVE_CLOSURE_EXPECTED = "native closure expected";
inline constexpr const char* TXT_INVALID_TYPEMASK = "invalid typemask";
inline constexpr const char* TXT_INVALID_ENVIRONMENT = "invalid environment";
inline constexpr const char* TXT_THE_TARGET_IS_NOT_A_CLOSURE = "the target is not a closure";
inline constexpr const char* TXT_THREAD_EXPECTED = "thread expected";
inline constexpr const char* TXT_USERDATA_EXPECTED = "userdata expected";
inline constexpr const char* TXT_THE_OBJECT_IS_NOT_A_CLOSURE = "the object is not a closure";
inline constexpr const char* TXT_THE_OBJECT_IS_NOT_A_NATIVECLOSURE =
    "the object is not a nativeclosure";
inline constexpr const char* TXT_INVALID_TYPE = "invalid type";
inline constexpr const char* TXT_INVALID_TYPE_EXPECTED_TABLE = "invalid type, expected table";
// The accepted types are spelled out in the text, so the wording has to follow if the set of types
// changes.
inline constexpr const char* TXT_RAWSET_TYPE =
    "rawset works only on array/table/class and instance";
inline constexpr const char* TXT_RAWDELETE_TYPE = "rawdeleteslot works only on tables";
inline constexpr const char* TXT_THE_OBJECT_IS_NOT_AN_ARRAY = "the object is not an array";
inline constexpr const char* TXT_INVALID_FREE_VAR_INDEX = "invalid free var index";
// Fixed text, unlike TXT_ITERATE, which names the type that could not be iterated.
inline constexpr const char* TXT_CANNOT_ITERATE = "cannot iterate";
inline constexpr const char* TXT_THE_OBJECT_MUST_BE_A_WEAKREF = "the object must be a weakref";
inline constexpr const char* TXT_CLEAR_TYPE = "clear only works on table and array";
inline constexpr const char* TXT_RESUME_API = "only generators can be resumed by scripts";
inline constexpr const char* TXT_INVALID_INSTRUCTION = "invalid instruction";

// The attribute has the compiler check arguments against the format as for printf. Arguments
// travel as C varargs, so a std::string must be passed as c_str(); a temporary string lives until
// the call has returned, which is enough.
std::string fmt_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Takes a plain int so that this header needs no declaration of the object type enum. The
// definition casts it back.
const char* raw_type_name(int t);

}  // namespace sq
