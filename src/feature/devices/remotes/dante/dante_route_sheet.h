#pragma once
// Route sheets: the JSON and CSV texts by which routes leave and enter the
// application (clipboard export and import, the MCP tools). Other
// installations read what this one writes, so both forms stay as they are.
#include <optional>

#include <QList>
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/remotes/dante/dante_models.h"

namespace brelo::remotes::dante {

inline constexpr const char* kDanteSheetFormat = "brelo-dante-routes";
inline constexpr int kDanteSheetFormatVersion = 1;
inline constexpr qsizetype kDanteSheetMaxChars = 1048576;
inline constexpr const char* kDanteCsvHeader = "rxDevice,rxChannelId,rxChannelName,txDevice,txChannel";

struct DanteRouteSheet {
  std::optional<QString> name;
  QList<DanteRouteEntry> routes;
  std::optional<QString> exportedAt;
  qint64 formatVersion = kDanteSheetFormatVersion;

  // The map's valid routes sorted by route key, stamped now.
  static DanteRouteSheet fromSubscriptions(const DanteSubscriptionMap& subscriptions,
                                           const std::optional<QString>& name = std::nullopt);
  Json toJson() const;
  QString toJsonString() const;  // indented by two spaces
  QString toCsv() const;

  // JSON object or CSV text; raises DanteFormatError with the user's text.
  static DanteRouteSheet parse(const QString& text);
  static DanteRouteSheet fromJson(const Json& object);

  // The routes as a grid: each with confidence unknown, a later one of the
  // same key replacing an earlier one.
  DanteSubscriptionMap toSubscriptionMap() const;
};

// One CSV record split into trimmed fields (quotes may open anywhere in a field).
QStringList danteCsvSplitFields(const QString& line);
// The text cut into records at line feeds outside quotes.
QStringList danteCsvSplitRecords(const QString& text);

}  // namespace brelo::remotes::dante
