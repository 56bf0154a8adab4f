#pragma once
// The fabric switches' CGI protocol without a device: the command-template
// table, filling a template, decoding and cleaning the status replies, and
// the lenient number reads every reader of the replies uses.
#include <optional>
#include <vector>

#include <QString>
#include <QVariant>

#include "common/json_fwd.h"

namespace brelo::kx266 {

struct CommandTemplate {
  const char* name;
  std::vector<const char*> params;
  const char* templateString;
};
// The thirteen commands, in table order.
const std::vector<CommandTemplate>& commandTable();
// The table as the driver's map: name -> {"params", "templateString"}.
Json commandTemplates();

// The template with each "%(x)" placeholder filled by the next argument,
// left to right; throws kNotEnoughParameters when one finds none. Texts are
// percent-encoded so a value cannot change the request's path or query.
QString formatString(const QString& templateString, const QVariantList& arguments);

// A reply body as a map: a JSON object (leniently read), else none.
std::optional<Json> decodeCgiData(const QByteArray& data);
// One entry per key of the reply: a list keeps its map elements, a map
// becomes a one-element list, anything else an empty list.
Json transformResponse(const Json& reply);
// A copy without null values (in maps and lists), nested maps cleaned alike.
Json transformNestedMap(const Json& map);

// An integer unchanged, anything else's text read as a decimal integer.
std::optional<int> asInt(const Json& value);
// A copy without null values.
Json objectMapFrom(const Json& map);

// Four decimal numbers from 0 to 255 without leading zeros, the first from 1.
bool isSwitchAddress(const QString& address);

}  // namespace brelo::kx266
