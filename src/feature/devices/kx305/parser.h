#pragma once
// KXY replies to settings-map fragments: the status and wall tables, the
// per-unit status reads and the three forms of the search reply. Pure and
// tolerant: a line that matches no rule is skipped, nothing raises.
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "common/json_fwd.h"

namespace brelo::kx305 {

struct BaseUnitOptions {
  std::optional<QString> mac;
  std::optional<QString> mode;
  std::optional<QString> name;
  bool online = true;
  std::optional<QString> routedEncId;
};

// One unit row of a "KXY GET STATUS" table, as its record will hold it.
struct StatusRow {
  bool encoder = false;
  std::string id;  // padded
  std::string ip;  // normalised
  int sequence = 0;
  bool online = false;
  std::optional<std::string> mode;
  std::optional<std::string> source;  // "ENC-" + the routed transmitter's padded id
};
// The unit rows of a status reply, in reply order.
std::vector<StatusRow> readStatusRows(QStringView text);
// The row's new unit record (what `baseUnit` makes of it).
Json statusUnitRecord(const StatusRow& row);
// "rtsp://" + address + ":554/chn0/sub" for an address already trimmed and not empty.
std::string previewUrlFor(const std::string& address);

// A new unit record; `id` is already padded.
Json baseUnit(bool encoder, const QString& id, const QString& address, const BaseUnitOptions& options = {});
// The unit list with its route maps (when any) and "_routeIds". Without
// `routesByDecTrueName` the routes come from the receivers' own sources.
Json settingsFromUnits(Json units, const Json* routesByDecTrueName = nullptr);

Json parseGetStatusBody(const QString& text);
Json parseWallsFromStatus(const QString& text);
Json parseGetWallStatusBody(const QString& text);
// A map with "encId" and what the reply told, or null when it told nothing.
Json parseEncStatusBody(const QString& text, const QString& id);
Json parseDecStatusBody(const QString& text, const QString& id);
// {receiverName: "ENC-<id>"} when the reply names the routed transmitter, else {}.
Json parseSwitchRoutesFromStatus(const QString& text, const QString& receiverName);

Json parseSearchBodyWithJson(const QString& text);
Json parseSearchBody(const QString& text);
// Adds MAC addresses and missing addresses to the known units; copies the
// whole fragment when no unit list is known yet.
void mergeSearchIntoSettings(Json& settings, const Json& fragment);

// True when settings[key] is a map whose "response" is a list.
bool hasResponseList(const Json& settings, const char* key);

}  // namespace brelo::kx305
