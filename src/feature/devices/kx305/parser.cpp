#include "feature/devices/kx305/parser.h"

#include <QRegularExpression>
#include <QStringList>

#include <string>
#include <unordered_map>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/kxy_prompt.h"
#include "feature/devices/kx305/kxy_protocol.h"

namespace brelo::kx305 {

namespace {

QString lat(const char* text) { return QString::fromLatin1(text); }

QRegularExpression pattern(const char* text, bool caseInsensitive = false, bool multiline = false) {
  QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
  if (caseInsensitive) options |= QRegularExpression::CaseInsensitiveOption;
  if (multiline) options |= QRegularExpression::MultilineOption;
  return QRegularExpression(lat(text), options);
}

// The reply's lines, trimmed, without the empty ones (any run of CR and LF
// ends a line).
QStringList replyLines(const QString& text) {
  QStringList lines;
  const QStringView all(text);
  qsizetype start = 0;
  const qsizetype size = all.size();
  for (qsizetype i = 0; i <= size; ++i) {
    if (i < size && all[i] != QLatin1Char('\r') && all[i] != QLatin1Char('\n')) continue;
    if (i > start) {
      const QStringView trimmed = all.sliced(start, i - start).trimmed();
      if (!trimmed.isEmpty()) lines << trimmed.toString();
    }
    start = i + 1;
  }
  return lines;
}

// The words of a table cell run: split at runs of ASCII white space (what
// the tables' "\\s+" means), empty words dropped.
QList<QStringView> blankSeparated(QStringView text) {
  const auto blank = [](QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
  };
  QList<QStringView> words;
  qsizetype at = 0;
  const qsizetype size = text.size();
  while (at < size) {
    while (at < size && blank(text[at])) ++at;
    const qsizetype start = at;
    while (at < size && !blank(text[at])) ++at;
    if (at > start) words << text.sliced(start, at - start);
  }
  return words;
}

int toIntOr(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : fallback;
}

// A map filled key by key as operator[] would (a repeated key keeps its
// first place and takes the last value) without a linear search per key.
class MapBuilder {
 public:
  explicit MapBuilder(std::size_t expected) : m_map(Json::object()) {
    fields().reserve(expected);
    m_at.reserve(expected);
  }
  void set(std::string key, Json value) {
    const auto [it, fresh] = m_at.try_emplace(key, fields().size());
    if (fresh) fields().emplace_back(std::move(key), std::move(value));
    else (fields().begin() + static_cast<std::ptrdiff_t>(it->second))->second = std::move(value);
  }
  bool empty() const { return m_at.empty(); }
  Json take() { return std::move(m_map); }

 private:
  Json::object_t& fields() { return m_map.get_ref<Json::object_t&>(); }
  Json m_map;
  std::unordered_map<std::string, std::size_t> m_at;
};

// The three route maps are the same map (the older protocol kept one per signal).
void routeMapCopies(Json& result, Json routes) {
  result[keys::kRouteMaps[0]] = routes;
  result[keys::kRouteMaps[1]] = routes;
  result[keys::kRouteMaps[2]] = std::move(routes);
}

// Alias by true or alias name: the first unit in list order, its true name
// tested before its alias.
std::unordered_map<std::string, std::string> aliasesByName(const Json& units) {
  std::unordered_map<std::string, std::string> aliases;
  aliases.reserve(2 * units.size());
  for (const Json& unit : units) {
    if (!unit.is_object()) continue;
    std::string alias = utf8TextOf(memberOf(unit, keys::kAliasName));
    if (const auto it = unit.find(keys::kTrueName); it != unit.end()) aliases.emplace(utf8TextOf(*it), alias);
    if (unit.contains(keys::kAliasName)) aliases.emplace(alias, alias);
  }
  return aliases;
}

std::string aliasByName(const std::unordered_map<std::string, std::string>& aliases, std::string name) {
  const auto it = aliases.find(name);
  return it == aliases.end() ? name : it->second;
}

Json wallRxGrid(int columns, const QStringList& ids, int rows) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  Json grid = Json::array();
  qsizetype next = 0;
  for (int r = 0; r < rows; ++r) {
    Json row = Json::array();
    for (int c = 0; c < columns && next < ids.size(); ++c) row.push_back(lat(kDecPrefix) + ids[next++]);
    if (!row.empty()) grid.push_back(std::move(row));
  }
  if (next < ids.size()) {
    Json rest = Json::array();
    while (next < ids.size()) rest.push_back(lat(kDecPrefix) + ids[next++]);
    grid.push_back(std::move(rest));
  }
  return grid;
}

bool startsWithAny(const QString& line, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (line.startsWith(QLatin1String(w))) return true;
  return false;
}

std::optional<QString> firstPresent(const Json& object, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (object.contains(n) && !object[n].is_null()) return textOf(object[n]);
  return std::nullopt;
}

}  // namespace

bool hasResponseList(const Json& settings, const char* key) {
  return settings.is_object() && settings.contains(key) && settings[key].is_object() &&
         settings[key].contains(keys::kResponse) && settings[key][keys::kResponse].is_array();
}

Json baseUnit(bool encoder, const QString& id, const QString& address, const BaseUnitOptions& options) {
  std::string idText = id.toStdString();
  std::string trueName = (encoder ? kEncPrefix : kDecPrefix) + idText;
  const QString givenName = options.name ? options.name->trimmed() : QString();
  std::string alias = givenName.isEmpty() ? trueName : givenName.toStdString();
  const QString ip = normalizeIp(address);
  // Every key is set once, so the fields go straight to the end of the map.
  Json unit = Json::object();
  Json::object_t& fields = unit.get_ref<Json::object_t&>();
  fields.reserve(16);
  const auto put = [&fields](const char* key, Json value) { fields.emplace_back(key, std::move(value)); };
  put(keys::kAliasName, std::move(alias));
  put(keys::kTrueName, std::move(trueName));
  put(keys::kDeviceType, encoder ? kTransmitter : kReceiver);
  put(keys::kIp, ip.toStdString());
  if (options.mac) put(keys::kMac, options.mac->toStdString());
  put(keys::kOnline, options.online);
  put(keys::kSequence, toIntOr(id, 0));
  put(keys::kShow, true);
  put(encoder ? keys::kEncId : keys::kDecId, std::move(idText));
  if (options.routedEncId) {
    const std::string source = (lat(kEncPrefix) + padUnitId(*options.routedEncId)).toStdString();
    for (const char* field : keys::kInputFields) put(field, source);
  }
  if (options.mode) put(keys::kKxyMode, options.mode->toStdString());
  const std::string preview = buildPreviewRtspUrl(ip).toStdString();
  put(keys::kPreviewJpgUrl, preview);
  put(keys::kPreviewMjpegUrl, preview);
  return unit;
}

Json settingsFromUnits(Json units, const Json* routesByDecTrueName) {
  Json ownRoutes;
  const Json* routes = routesByDecTrueName;
  if (!routes) {
    MapBuilder found(units.size());
    for (const Json& unit : units) {
      if (!unit.is_object() || memberOf(unit, keys::kDeviceType) != kReceiver) continue;
      const Json& source = unit.contains(keys::kInputVideo) ? unit[keys::kInputVideo] : memberOf(unit, keys::kInputMatrix);
      std::string text = utf8TextOf(source);
      if (source.is_null() || text.empty() || text == kNullText) continue;
      found.set(utf8TextOf(memberOf(unit, keys::kAliasName)), std::move(text));
    }
    ownRoutes = found.take();
    routes = &ownRoutes;
  }
  const std::unordered_map<std::string, std::string> aliases = aliasesByName(units);
  MapBuilder translated(routes->size());
  for (const auto& [receiver, transmitter] : routes->items())
    translated.set(aliasByName(aliases, receiver), aliasByName(aliases, utf8TextOf(transmitter)));
  MapBuilder routeIds(units.size());
  for (const Json& unit : units) {
    if (!unit.is_object() || memberOf(unit, keys::kDeviceType) != kReceiver || !unit.contains(keys::kInputVideo)) continue;
    std::string source = utf8TextOf(unit[keys::kInputVideo]);
    const std::size_t at = source.find(kEncPrefix);
    if (at != std::string::npos) source.erase(at, 4);
    routeIds.set(utf8TextOf(memberOf(unit, keys::kDecId)), std::move(source));
  }
  // Room for every key the status read adds: a map's fields copy (never
  // move) when its storage grows, and the first one holds the unit list.
  Json result = Json::object();
  result.get_ref<Json::object_t&>().reserve(8);
  result[keys::kDevices] = Json::object();
  result[keys::kDevices][keys::kResponse] = std::move(units);
  if (!translated.empty()) routeMapCopies(result, translated.take());
  result[keys::kRouteIds] = routeIds.take();
  return result;
}

Json parseGetStatusBody(const QString& text) {
  static const QRegularExpression row = pattern(re::kStatusRow);
  enum class Section { none, in, out } section = Section::none;
  const QStringList lines = replyLines(text);
  Json units = Json::array();
  units.get_ref<Json::array_t&>().reserve(static_cast<std::size_t>(lines.size()));
  MapBuilder routes(static_cast<std::size_t>(lines.size()));
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("In")) && line.contains(QLatin1String("EDID"))) {
      section = Section::in;
    } else if (line.startsWith(QLatin1String("Out")) && line.contains(QLatin1String("FromIn"))) {
      section = Section::out;
    } else if (startsWithAny(line, {"LAN", "Telnet", "DomainName", "Power", "==="})) {
      section = Section::none;
    } else if (section != Section::none) {
      const QRegularExpressionMatch m = row.match(line);
      if (!m.hasMatch()) continue;
      const QString id = padUnitId(m.captured(1));
      const QString rest = m.captured(4);
      if (section == Section::in) {
        BaseUnitOptions options;
        options.online = rest.toUpper().contains(QLatin1String("ON"));
        units.push_back(baseUnit(true, id, m.captured(3), options));
        continue;
      }
      const QList<QStringView> words = blankSeparated(rest);
      BaseUnitOptions options;
      options.online = !words.isEmpty() && words.first().toString().toUpper() == QLatin1String("ON");
      if (words.size() >= 3) options.mode = words[2].toString();
      const QString source = m.captured(2);
      if (source != QLatin1String("000") && source.toLower() != QLatin1String(kNullText)) {
        options.routedEncId = source;
        routes.set((lat(kDecPrefix) + id).toStdString(), (lat(kEncPrefix) + padUnitId(source)).toStdString());
      }
      units.push_back(baseUnit(false, id, m.captured(3), options));
    }
  }
  const Json routeMap = routes.take();
  Json result = settingsFromUnits(std::move(units), &routeMap);
  result[keys::kDeviceStatus] = Json{{keys::kResponse, text}};
  Json walls = parseWallsFromStatus(text);
  if (!walls.empty()) result[keys::kWalls] = std::move(walls);
  return result;
}

Json parseWallsFromStatus(const QString& text) {
  static const QRegularExpression wallLine = pattern(re::kWallLine, true);
  Json walls = Json::object();
  auto it = wallLine.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    const QString name = m.captured(2);
    Json wall = Json::object();
    wall[keys::kVideoWallName] = name;
    wall[keys::kWallHandle] = padSlotId(m.captured(1));
    wall[keys::kName] = name;
    wall[keys::kTx] = lat(kEncPrefix) + padUnitId(m.captured(3));
    wall[keys::kRx] = Json::array();
    wall[keys::kPreset] = kDefaultSlot;
    wall[keys::kWindow] = kDefaultSlot;
    wall[keys::kShow] = true;
    walls[name.toStdString()] = std::move(wall);
  }
  return walls;
}

Json parseGetWallStatusBody(const QString& text) {
  static const QRegularExpression wallRow = pattern(re::kWallRow);
  static const QRegularExpression rxId = pattern(re::kWallRxId);
  static const QRegularExpression cfgRow = pattern(re::kWallCfg);
  static const QRegularExpression screenRow = pattern(re::kWallScreen, true);
  enum class Mode { none, vw, vwbody, outid, cfg, screen } mode = Mode::none;
  std::optional<QString> number, name, source;
  int columns = 1, rows = 1;
  QString preset = QString::fromLatin1(kDefaultSlot);
  QStringList ids;
  Json walls = Json::object();
  const auto flush = [&] {
    if (!number || !name) return;
    Json wall = Json::object();
    wall[keys::kVideoWallName] = *name;
    wall[keys::kWallHandle] = *number;
    wall[keys::kName] = *name;
    wall[keys::kTx] = source ? lat(kEncPrefix) + padUnitId(*source) : lat(kNullText);
    wall[keys::kRx] = wallRxGrid(columns, ids, rows);
    wall[keys::kPreset] = preset;
    wall[keys::kWindow] = kDefaultSlot;
    wall[keys::kCols] = columns;
    wall[keys::kRows] = rows;
    wall[keys::kShow] = true;
    walls[name->toStdString()] = std::move(wall);
  };
  for (const QString& line : replyLines(text)) {
    if (line.startsWith(QLatin1String("==="))) continue;
    if (line.startsWith(QLatin1String("VW")) && line.contains(QLatin1String("Col"))) {
      flush();
      number.reset();
      name.reset();
      source.reset();
      ids.clear();
      mode = Mode::vw;
    } else if (line == QLatin1String("OutID")) {
      mode = Mode::outid;
    } else if (line.startsWith(QLatin1String("CFG")) && line.contains(QLatin1String("Name"))) {
      mode = Mode::cfg;
    } else if (line.contains(QLatin1String("Group")) && line.contains(QLatin1String("FromIn"))) {
      mode = Mode::screen;
    } else if (mode == Mode::vw) {
      const QRegularExpressionMatch m = wallRow.match(line);
      if (!m.hasMatch()) continue;
      flush();
      number = padSlotId(m.captured(1));
      columns = toIntOr(m.captured(2), 1);
      rows = toIntOr(m.captured(3), 1);
      preset = padSlotId(m.captured(4));
      name = m.captured(5);
      ids.clear();
      source.reset();
      mode = Mode::vwbody;
    } else if (mode == Mode::vwbody || mode == Mode::outid) {
      const QRegularExpressionMatch m = rxId.match(line);
      if (!m.hasMatch()) continue;
      ids << padUnitId(m.captured(1));
      mode = Mode::outid;
    } else if (mode == Mode::cfg) {
      const QRegularExpressionMatch m = cfgRow.match(line);
      if (m.hasMatch()) preset = padSlotId(m.captured(1));
    } else if (mode == Mode::screen) {
      const QRegularExpressionMatch m = screenRow.match(line);
      if (m.hasMatch() && !source) source = m.captured(2);
    }
  }
  flush();
  return walls;
}

Json parseEncStatusBody(const QString& text, const QString& askedId) {
  static const QRegularExpression e1 = pattern(re::kE1, false, true);
  static const QRegularExpression e2 = pattern(re::kE2, false, true);
  static const QRegularExpression ip = pattern(re::kIp, false, true);
  static const QRegularExpression e3 = pattern(re::kE3, false, true);
  static const QRegularExpression e4 = pattern(re::kE4, true, true);
  static const QRegularExpression e5 = pattern(re::kE5, true, true);
  const QString id = padUnitId(askedId);
  std::optional<QString> name, address, audio;
  std::optional<int> volume;
  if (const auto m = e1.match(text); m.hasMatch() && padUnitId(m.captured(1)) == id) name = m.captured(2);
  if (!name)
    if (const auto m = e2.match(text); m.hasMatch()) name = m.captured(1);
  if (const auto m = ip.match(text); m.hasMatch()) address = normalizeIp(m.captured(1));
  if (const auto m = e3.match(text); m.hasMatch()) volume = m.captured(1).toInt();
  if (const auto m = e4.match(text); m.hasMatch()) name = m.captured(5);
  if (const auto m = e5.match(text); m.hasMatch() && padUnitId(m.captured(1)) == id) {
    audio = m.captured(4).toUpper();
    if (!name) name = m.captured(5);
  }
  if (!name && !address && !volume && !audio) return Json();
  Json result = Json::object();
  result[keys::kEncId] = id;
  if (name) result[keys::kName] = *name;
  if (address) result[keys::kIp] = *address;
  if (volume) result[keys::kVolumeInputAnalog] = *volume;
  if (audio) result[keys::kAudioSource] = *audio;
  return result;
}

Json parseDecStatusBody(const QString& text, const QString& askedId) {
  static const QRegularExpression d1 = pattern(re::kD1, true, true);
  static const QRegularExpression ip = pattern(re::kIp, false, true);
  static const QRegularExpression d2 = pattern(re::kD2, false, true);
  const QString id = padUnitId(askedId);
  std::optional<QString> name, mode, address;
  std::optional<int> volume;
  if (const auto m = d1.match(text); m.hasMatch() && padUnitId(m.captured(1)) == id) {
    mode = m.captured(3);
    name = m.captured(4);
  }
  if (const auto m = ip.match(text); m.hasMatch()) address = normalizeIp(m.captured(1));
  if (const auto m = d2.match(text); m.hasMatch()) volume = m.captured(1).toInt();
  if (!name && !address && !volume) return Json();
  Json result = Json::object();
  result[keys::kDecId] = id;
  if (name) result[keys::kName] = *name;
  if (mode) result[keys::kKxyMode] = *mode;
  if (address) result[keys::kIp] = *address;
  if (volume) result[keys::kVolumeAll] = *volume;
  return result;
}

Json parseSwitchRoutesFromStatus(const QString& text, const QString& receiverName) {
  static const QRegularExpression sw = pattern(re::kSw, true);
  Json routes = Json::object();
  if (const auto m = sw.match(text); m.hasMatch())
    routes[receiverName.toStdString()] = lat(kEncPrefix) + padUnitId(m.captured(1));
  return routes;
}

Json parseSearchBodyWithJson(const QString& text) {
  const QString trimmed = text.trimmed();
  if (!trimmed.startsWith(QLatin1Char('[')) && !trimmed.startsWith(QLatin1Char('{'))) return parseSearchBody(text);
  try {
    const Json decoded = jsonDecode(trimmed);
    Json list;
    if (decoded.is_array()) list = decoded;
    else if (decoded.is_object() && decoded.contains("devices") && decoded["devices"].is_array()) list = decoded["devices"];
    else if (decoded.is_object() && decoded.contains(keys::kResponse) && decoded[keys::kResponse].is_array()) list = decoded[keys::kResponse];
    else list = Json::array({decoded});
    Json units = Json::array();
    for (const Json& element : list) {
      if (!element.is_object()) continue;
      const QString kind = firstPresent(element, {"deviceType", "type", "role"}).value_or(QString()).toLower();
      const QString idText = firstPresent(element, {"id", "encId", "decId", "ID"}).value_or(QStringLiteral("0"));
      const QString address = firstPresent(element, {"ip", "IP"}).value_or(QString());
      BaseUnitOptions options;
      options.name = firstPresent(element, {"aliasName", "name", "NAME"}).value_or(QString());
      options.routedEncId = firstPresent(element, {"switch", "SWITCH"});
      const bool receiver = kind.contains(QLatin1String("dec")) || kind.contains(QLatin1String("rx")) ||
                            kind.contains(QLatin1String("receiver"));
      units.push_back(baseUnit(!receiver, padUnitId(idText), address, options));
    }
    return settingsFromUnits(std::move(units));
  } catch (const std::exception&) {
    return parseSearchBody(text);
  }
}

Json parseSearchBody(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    Json empty = Json::object();
    empty[keys::kDevices] = Json{{keys::kResponse, Json::array()}};
    return empty;
  }
  Json units = Json::array();
  if (trimmed.contains(lat(titles::kProjectInput)) || trimmed.contains(lat(titles::kProjectOutput)) ||
      trimmed.contains(lat(titles::kScanResult))) {
    static const QRegularExpression row = pattern(re::kSearchRow);
    enum class Section { none, in, out, newin, newout } section = Section::none;
    for (const QString& line : replyLines(trimmed)) {
      if (line.contains(lat(titles::kProjectInput))) section = Section::in;
      else if (line.contains(lat(titles::kProjectOutput))) section = Section::out;
      else if (line.contains(lat(titles::kNewInput))) section = Section::newin;
      else if (line.contains(lat(titles::kNewOutput))) section = Section::newout;
      else if (startsWithAny(line, {"NO.", "None", "==="})) continue;
      else if (section != Section::none) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch()) continue;
        BaseUnitOptions options;
        options.mac = m.captured(4);
        const bool encoder = section == Section::in || section == Section::newin;
        units.push_back(baseUnit(encoder, padUnitId(m.captured(5)), m.captured(3), options));
      }
    }
    return settingsFromUnits(std::move(units));
  }
  static const QRegularExpression idPattern = pattern(re::kKvId, true);
  static const QRegularExpression namePattern = pattern(re::kKvName, true);
  static const QRegularExpression ipPattern = pattern(re::kKvIp, true);
  static const QRegularExpression swPattern = pattern(re::kSw, true);
  Json routes = Json::object();
  for (const QString& line : replyLines(trimmed)) {
    if (kxyPromptRegex().match(line).hasMatch()) continue;
    const QString upper = line.toUpper();
    if (upper.startsWith(lat(cmd::kEchoPrefix))) continue;
    const bool receiver = upper.contains(QLatin1String("DEC"));
    if (!receiver && !upper.contains(QLatin1String("ENC"))) continue;
    const auto idMatch = idPattern.match(line);
    const QString id = padUnitId(idMatch.hasMatch() ? idMatch.captured(1) : QString::number(units.size() + 1));
    BaseUnitOptions options;
    options.online = !upper.contains(QLatin1String("OFFLINE"));
    if (const auto m = namePattern.match(line); m.hasMatch()) options.name = m.captured(1);
    const auto ipMatch = ipPattern.match(line);
    if (const auto m = swPattern.match(line); m.hasMatch()) options.routedEncId = m.captured(1);
    if (receiver && options.routedEncId)
      routes[(lat(kDecPrefix) + id).toStdString()] = lat(kEncPrefix) + padUnitId(*options.routedEncId);
    units.push_back(baseUnit(!receiver, id, ipMatch.hasMatch() ? ipMatch.captured(1) : QString(), options));
  }
  return settingsFromUnits(std::move(units), &routes);
}

void mergeSearchIntoSettings(Json& settings, const Json& fragment) {
  if (!hasResponseList(fragment, keys::kDevices)) return;
  if (!hasResponseList(settings, keys::kDevices)) {
    for (const auto& [key, value] : fragment.items()) settings[key] = value;
    return;
  }
  Json& known = settings[keys::kDevices][keys::kResponse];
  for (const Json& found : fragment[keys::kDevices][keys::kResponse]) {
    if (!found.is_object()) continue;
    Json* match = nullptr;
    for (Json& unit : known) {
      if (!unit.is_object()) continue;
      if (found.contains(keys::kEncId) && unit.contains(keys::kEncId) && unit[keys::kEncId] == found[keys::kEncId]) {
        match = &unit;
        break;
      }
      if (!found.contains(keys::kEncId) && found.contains(keys::kDecId) && unit.contains(keys::kDecId) &&
          unit[keys::kDecId] == found[keys::kDecId]) {
        match = &unit;
        break;
      }
    }
    if (!match) continue;
    if (found.contains(keys::kMac)) (*match)[keys::kMac] = found[keys::kMac];
    const QString address = textOf(memberOf(found, keys::kIp));
    if (!address.isEmpty() && textOf(match->value(keys::kIp, Json())).isEmpty()) {
      (*match)[keys::kIp] = address;
      const QString preview = buildPreviewRtspUrl(address);
      (*match)[keys::kPreviewJpgUrl] = preview;
      (*match)[keys::kPreviewMjpegUrl] = preview;
    }
  }
}

}  // namespace brelo::kx305
