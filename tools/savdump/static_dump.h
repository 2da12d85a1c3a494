// Reads "static.sav", the player's persistent data: the section magic, the 2000 global
// variables (values 0 to 999, flags 1000 to 1999) as 32-bit little-endian integers, the
// magic again, then the read history as records (name as a length byte and bytes, first and
// last text block of a run as 32-bit little-endian integers) up to an empty name.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace savdump {

// Names of variable indices, from the ".var NOTATION NAME..." lines of a scenario: G n is
// index n, GF n is 1000 + n, L and LF (locals, never in this file) are left out.
std::map<int, std::string> variable_names(std::string_view scenario);

// One line per fact, in file order: "magic", "var INDEX [NAME] VALUE" for every named
// variable and every other non-zero one, "run NAME FIRST LAST" per history record, "end".
// False when the data stops short or a magic is wrong; `out` then ends with a "damaged: ..."
// line naming the byte offset.
bool describe(std::string_view data, const std::map<int, std::string>& names, std::string& out);

}  // namespace savdump
