#pragma once
// A fast reader for the small JSON objects of mvTp datagrams. It handles the
// common forms (objects, arrays, plain strings, integers, literals) and gives
// up (Unsupported) on everything else, which then goes to the full parser;
// what it accepts it reads exactly as the full parser would.
#include <string_view>

#include <QByteArray>

#include "common/json_fwd.h"

namespace brelo::mvtp_detail {

enum class FastParse { Ok, Unsupported };

// `text` holds valid UTF-8 and no NUL.
FastParse fastParseJson(std::string_view text, Json& out);

// The compact text of `value` appended to `out`, exactly as the full encoder
// writes it, for the common forms (objects, arrays, integers, literals and
// strings of printable ASCII); false on anything else, with `out` left as
// it was.
bool fastWriteJson(const Json& value, QByteArray& out);

}  // namespace brelo::mvtp_detail
