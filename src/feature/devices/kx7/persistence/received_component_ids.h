#pragma once
// A received layout may hold components of a type this app does not know;
// the store keeps their text as it came, and every read makes a placeholder
// of each. One that came without an id would get a new generated id at every
// read, so an id a client read once would name nothing the next time. Such a
// component is given its id once, where the layout is received (a sync, a raw
// import, the web page; an MCP save refuses a component without an id).
#include "common/json_fwd.h"

namespace brelo::kx7 {

// Gives every component of `layout` (a layout document) whose type this app
// does not know and that has no id (missing or null) a new id; how many.
int giveReceivedComponentIds(Json& layout);

}  // namespace brelo::kx7
