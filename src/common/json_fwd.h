#pragma once
// Forward declarations of the project's JSON type, for headers.
// Every stored map, layout and payload keeps its key order, so the project
// uses nlohmann's ordered_json throughout.
#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace brelo {
using Json = nlohmann::ordered_json;

// A JSON value held by reference. Records keep their free-form maps and
// values this way so that copies share them, as the editors expect;
// nullptr stands for none.
using JsonPtr = std::shared_ptr<Json>;
}
