#pragma once
// Forward declarations of the project's JSON type, for headers.
// Every stored map, layout and payload keeps its key order, so the project
// uses nlohmann's ordered_json throughout.
#include <nlohmann/json_fwd.hpp>

namespace brelo {
using Json = nlohmann::ordered_json;
}
