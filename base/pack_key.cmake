# The built-in pack key goes into a generated header; quotes and backslashes in the setting
# are escaped so that any text makes a valid string literal.
string(REPLACE "\\" "\\\\" RUVIMA_PACK_KEY_ESCAPED "${RUVIMA_PACK_KEY}")
string(REPLACE "\"" "\\\"" RUVIMA_PACK_KEY_ESCAPED "${RUVIMA_PACK_KEY_ESCAPED}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/pack_key.h.in ${CMAKE_BINARY_DIR}/generated/pack_key.h @ONLY)
