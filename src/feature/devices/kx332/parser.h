#pragma once
// The KX-332 status answer as the status record: pure functions, tested
// without a device.
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx332 {

// The record with its 38 keys at their start values.
Json defaultStatusRecord();

// The record of a status answer, sources as on the wire (0-based). Raises
// (with the reason) on fewer than 24 fields, fewer than eight names in a
// list, or a source that is not a decimal number.
Json parseStatusAnswer(const QString& body);

// "i1".."i8" plus `delta` (decimal text); raises on a source that is not a
// number, leaving `record` as it was.
void shiftSources(Json& record, int delta);

}  // namespace brelo::kx332
