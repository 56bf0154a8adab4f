#pragma once
// The limits and rules every JSON text and value from outside is read by,
// beside the readers of json.h (which apply the nesting limit themselves).
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/json_fwd.h"

namespace brelo {

// Deepest nesting of arrays and objects that jsonDecode, the strict parsers
// and the writer take. Text nested deeper is refused before it is parsed, so
// parsing, copying, writing and dropping a value never recurse without bound.
inline constexpr int kJsonMaxDepth = 512;
// Deepest nesting that the record readers (layouts, macros, command bundles,
// components, kits, tool arguments) take in a value handed to them; they
// refuse deeper values with their own error before reading anything.
inline constexpr int kJsonMaxRecordDepth = 256;

// True when the text nests arrays and objects deeper than `maxDepth`
// (brackets inside strings do not count). One pass, no recursion.
bool jsonTextNestsDeeperThan(std::string_view text, int maxDepth = kJsonMaxDepth);
// The same for a value: walks it without recursion and stops at the limit.
bool jsonNestsDeeperThan(const Json& value, int maxDepth = kJsonMaxRecordDepth);

// jsonParseStrict without raising: none for text that does not parse or
// nests too deep.
std::optional<Json> jsonTryParseStrict(std::string_view text);
// Strict parse without the nesting limit, for walkers that only iterate the
// value with their own stack: parsing and dropping a value do not recurse,
// but copying, writing and the record readers do, so such a value must never
// reach them.
Json jsonParseStrictForWalk(std::string_view text, const char* context = "Failed to decode JSON");

// A JSON integer as a signed 64-bit value; none for a real, a non-number or
// an integer outside the signed 64-bit range (2^63 and above). The one rule
// by which the record readers take integers.
std::optional<std::int64_t> jsonInt64(const Json& value);
// jsonInt64, or a real that is a whole number within that range (52.0 is 52):
// how values that clients and other tools may write as reals are read as
// integers. Any other fraction is none.
std::optional<std::int64_t> jsonWholeNumber(const Json& value);

}  // namespace brelo
