#pragma once
// The binary form of box values: standard CBOR (RFC 8949) for the JSON data
// model, with texts copied in one piece so that large layout texts load fast.
#include <cstdint>
#include <string>

#include "common/json_fwd.h"

namespace brelo::box_codec {

std::string encode(const Json& value);
// Raises std::runtime_error on truncated or malformed input.
Json decode(const std::uint8_t* data, size_t size);

}  // namespace brelo::box_codec
