#pragma once
// One channel installed on a Roku player, and its stored JSON form.
#include <optional>

#include <QList>
#include <QString>

#include "common/json_fwd.h"

namespace brelo {

struct RokuApp {
  QString id;    // never empty
  QString name;  // never empty
  std::optional<QString> version;
  std::optional<QString> type;
  std::optional<QString> subtype;

  bool operator==(const RokuApp&) const = default;

  // None when "id" or "name" is not a non-empty text; the optional fields
  // take only texts.
  static std::optional<RokuApp> fromJson(const Json& map);
  // "id" and "name", then "version", "type" and "subtype" when present.
  Json toJson() const;
};

}  // namespace brelo
