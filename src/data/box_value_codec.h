#pragma once
// The binary form of box values: standard CBOR (RFC 8949) for the JSON data
// model, with texts copied in one piece so that large layout texts load fast.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/json_fwd.h"

namespace brelo::box_codec {

std::string encode(const Json& value);
// Raises std::runtime_error on truncated or malformed input.
Json decode(const std::uint8_t* data, size_t size);

// The stored map `data` with `key` set to the integer `value` (in its place,
// or appended when absent), byte for byte what encode() gives for the
// decoded map so changed, without building JSON. Nullopt when the bytes are
// not a well-formed map exactly as encode() writes one (a longer form of a
// number, a key twice): then decode, change and encode instead.
std::optional<std::string> withMapInteger(const std::uint8_t* data, size_t size, std::string_view key,
                                          std::int64_t value);

// One value of a top-level map, read in place: a text is a view into the
// buffer, valid while the buffer is.
struct FieldView {
  enum class Kind { null, integer, text, other };
  Kind kind = Kind::other;
  std::string_view text;
  std::int64_t integer = 0;  // as JSON's signed reading of the stored number
};

// Hands each key and value of a stored map to `each` without building JSON;
// nested values are checked and skipped. Returns false when the value is not
// a map with text keys or is malformed anywhere (decode() then names the fault).
bool readMapFields(const std::uint8_t* data, size_t size,
                   const std::function<void(std::string_view key, const FieldView& value)>& each);

}  // namespace brelo::box_codec
