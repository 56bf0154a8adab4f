#pragma once
// The stored job's text: a writer and a reader for its JSON that give exactly
// what the general ones (jsonEncodeUtf8, jsonTryParseStrict) give, but copy
// plain text in runs instead of a character at a time. A job holds thousands
// of log lines and is saved after every change, so these run often on long
// texts.
#include <optional>
#include <string>
#include <string_view>

#include "common/json_fwd.h"

namespace brelo::avbp::job_text {

// jsonEncodeUtf8(value), byte for byte; raises JsonError where it does.
std::string write(const Json& value);
// jsonTryParseStrict(text): the same value for a text it takes, none for a
// text it refuses (RFC 8259, a leading byte-order mark allowed, nesting up to
// kJsonMaxDepth).
std::optional<Json> read(std::string_view text);

}  // namespace brelo::avbp::job_text
