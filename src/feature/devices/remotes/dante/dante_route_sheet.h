#pragma once
// Route sheets: the JSON and CSV texts by which routes leave and enter the
// application (clipboard export and import, the MCP tools). Other
// installations read what this one writes, so both forms stay as they are.
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/remotes/dante/dante_models.h"

namespace brelo::remotes::dante {

inline constexpr const char* kDanteSheetFormat = "brelo-dante-routes";
inline constexpr int kDanteSheetFormatVersion = 1;
inline constexpr qsizetype kDanteSheetMaxChars = 1048576;
inline constexpr const char* kDanteCsvHeader = "rxDevice,rxChannelId,rxChannelName,txDevice,txChannel";

// What a reader left out as no valid route: how many entries, and the first
// few for a message ("#<index> <entry>" of a JSON list, "line <n> <record>"
// of a CSV text), each cut short.
struct DanteDroppedEntries {
  static constexpr int kShown = 10;
  qsizetype count = 0;
  QStringList shown;

  // "<prefix><number> <entry>"; only the first few are written out.
  void add(const char* prefix, qsizetype number, const QString& record);
  void add(const char* prefix, qsizetype number, const Json& entry);
  // The shown entries joined, with " and <n> more" past the first few.
  QString text() const;
};

struct DanteRouteSheet {
  std::optional<QString> name;
  QList<DanteRouteEntry> routes;
  std::optional<QString> exportedAt;
  qint64 formatVersion = kDanteSheetFormatVersion;
  // Read from a text, not written: the entries the reader dropped, and
  // whether the text named an empty route list ("routes": []), the one sheet
  // without routes that means "no routes" rather than a mistake.
  DanteDroppedEntries dropped;
  bool emptyRouteList = false;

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
