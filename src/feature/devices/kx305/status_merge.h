#pragma once
// A "KXY GET STATUS" reply merged into the settings map. The map comes out as
// parsing the reply, carrying the previous units' names and enrichment over
// and merging the fragment would leave it, byte for byte; but a previous unit
// record that keeps its shape is updated in place rather than rebuilt, and a
// route map or text that did not change is left standing.
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx305 {

// True when the reply held walls (they replaced "vw get" and still hold the
// controller's true names).
bool mergeStatusReply(Json& settings, const QString& reply);

}  // namespace brelo::kx305
