#include "feature/devices/kx305/parser.h"

#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <string>
#include <unordered_map>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/kxy_prompt.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/map_builder.h"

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

bool isBlank(QChar c) {
  const char16_t u = c.unicode();
  return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

bool allDigits(QStringView text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (!isDigit(c)) return false;
  return true;
}

bool isAscii(QStringView text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// UTF-8 as QString::toStdString gives it, without the detour for plain ASCII.
std::string utf8(QStringView text) {
  if (!isAscii(text)) return text.toUtf8().toStdString();
  std::string out(static_cast<std::size_t>(text.size()), '\0');
  for (qsizetype i = 0; i < text.size(); ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(text[i].unicode());
  return out;
}

// The trimmed, non-empty lines of a reply (any run of CR and LF ends one).
template <typename F>
void forEachReplyLine(QStringView all, F&& take) {
  qsizetype start = 0;
  const qsizetype size = all.size();
  for (qsizetype i = 0; i <= size; ++i) {
    if (i < size && all[i] != QLatin1Char('\r') && all[i] != QLatin1Char('\n')) continue;
    if (i > start) {
      const QStringView trimmed = all.sliced(start, i - start).trimmed();
      if (!trimmed.isEmpty()) take(trimmed);
    }
    start = i + 1;
  }
}

// What the status row pattern "^(\d+)\s+(\S+)\s+(\d+\.\d+\.\d+\.\d+)\s+(.*)$"
// captures, read without the regex engine (\d and \s are ASCII there too).
struct StatusRowMatch {
  QStringView id, source, ip, rest;
};

std::optional<StatusRowMatch> matchStatusRow(QStringView line) {
  const qsizetype size = line.size();
  qsizetype at = 0;
  const auto digits = [&] {
    const qsizetype start = at;
    while (at < size && isDigit(line[at])) ++at;
    return at - start;
  };
  const auto blanks = [&] {
    const qsizetype start = at;
    while (at < size && isBlank(line[at])) ++at;
    return at - start;
  };
  StatusRowMatch m;
  if (digits() == 0) return std::nullopt;
  m.id = line.first(at);
  if (blanks() == 0) return std::nullopt;
  const qsizetype sourceAt = at;
  while (at < size && !isBlank(line[at])) ++at;
  if (at == sourceAt) return std::nullopt;
  m.source = line.sliced(sourceAt, at - sourceAt);
  if (blanks() == 0) return std::nullopt;
  const qsizetype ipAt = at;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= size || line[at] != QLatin1Char('.')) return std::nullopt;
      ++at;
    }
    if (digits() == 0) return std::nullopt;
  }
  m.ip = line.sliced(ipAt, at - ipAt);
  if (blanks() == 0) return std::nullopt;
  m.rest = line.sliced(at);
  return m;
}

// normalizeIp of four dotted digit runs: each loses its leading zeros.
std::string normalizedQuad(QStringView ip) {
  constexpr qsizetype kLongestPlainRun = 18;
  std::string out;
  out.reserve(static_cast<std::size_t>(ip.size()));
  qsizetype at = 0;
  while (at <= ip.size()) {
    qsizetype end = at;
    while (end < ip.size() && ip[end] != QLatin1Char('.')) ++end;
    if (end - at > kLongestPlainRun) return normalizeIp(ip.toString()).toStdString();
    qsizetype first = at;
    while (first < end - 1 && ip[first] == QLatin1Char('0')) ++first;
    for (qsizetype i = first; i < end; ++i) out.push_back(static_cast<char>(ip[i].unicode()));
    if (end < ip.size()) out.push_back('.');
    at = end + 1;
  }
  return out;
}

std::string paddedDigits(QStringView digits) {
  std::string out = utf8(digits);
  if (out.size() < 3) out.insert(0, 3 - out.size(), '0');
  return out;
}

// `text`, upper-cased, equals "ON" / contains "ON"; lower-cased equals "null".
bool upperEqualsOn(QStringView text) {
  if (!isAscii(text)) return text.toString().toUpper() == QLatin1String("ON");
  return text.size() == 2 && (text[0] == QLatin1Char('o') || text[0] == QLatin1Char('O')) &&
         (text[1] == QLatin1Char('n') || text[1] == QLatin1Char('N'));
}

bool upperContainsOn(QStringView text) {
  if (!isAscii(text)) return text.toString().toUpper().contains(QLatin1String("ON"));
  for (qsizetype i = 0; i + 1 < text.size(); ++i)
    if ((text[i] == QLatin1Char('o') || text[i] == QLatin1Char('O')) &&
        (text[i + 1] == QLatin1Char('n') || text[i + 1] == QLatin1Char('N')))
      return true;
  return false;
}

bool isNullText(QStringView text) {
  if (!isAscii(text)) return text.toString().toLower() == QLatin1String(kNullText);
  return text.compare(QLatin1String(kNullText), Qt::CaseInsensitive) == 0;
}

int sequenceOf(const std::string& id) {
  int value = 0;
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
  return error == std::errc() && end == id.data() + id.size() ? value : 0;
}

int toIntOr(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : fallback;
}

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

// `cells`: the receivers' true names, in order.
Json wallRxGrid(int columns, const std::vector<std::string>& cells, int rows) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  Json grid = Json::array();
  std::size_t next = 0;
  const std::size_t perRow = static_cast<std::size_t>(columns);
  for (int r = 0; r < rows && next < cells.size(); ++r) {
    Json row = Json::array();
    row.get_ref<Json::array_t&>().reserve(std::min(perRow, cells.size() - next));
    for (std::size_t c = 0; c < perRow && next < cells.size(); ++c) row.push_back(cells[next++]);
    grid.push_back(std::move(row));
  }
  if (next < cells.size()) {
    Json rest = Json::array();
    while (next < cells.size()) rest.push_back(cells[next++]);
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

std::string previewUrlFor(const std::string& address) { return "rtsp://" + address + ":554/chn0/sub"; }

std::vector<StatusRow> readStatusRows(QStringView text) {
  enum class Section { none, in, out } section = Section::none;
  std::vector<StatusRow> rows;
  rows.reserve(static_cast<std::size_t>(text.size() / 32));
  forEachReplyLine(text, [&](QStringView line) {
    // Only a title or an end line starts with one of these.
    const char16_t first = line.front().unicode();
    const bool maybeTitle = first == u'I' || first == u'O' || first == u'L' || first == u'T' || first == u'D' ||
                            first == u'P' || first == u'=';
    if (maybeTitle && line.startsWith(QLatin1String("In")) && line.contains(QLatin1String("EDID"))) {
      section = Section::in;
    } else if (maybeTitle && line.startsWith(QLatin1String("Out")) && line.contains(QLatin1String("FromIn"))) {
      section = Section::out;
    } else if (maybeTitle && (line.startsWith(QLatin1String("LAN")) || line.startsWith(QLatin1String("Telnet")) ||
                              line.startsWith(QLatin1String("DomainName")) || line.startsWith(QLatin1String("Power")) ||
                              line.startsWith(QLatin1String("===")))) {
      section = Section::none;
    } else if (section != Section::none) {
      const std::optional<StatusRowMatch> m = matchStatusRow(line);
      if (!m) return;
      StatusRow row;
      row.encoder = section == Section::in;
      row.id = paddedDigits(m->id);
      row.ip = normalizedQuad(m->ip);
      row.sequence = sequenceOf(row.id);
      if (row.encoder) {
        row.online = upperContainsOn(m->rest);
      } else {
        const QList<QStringView> words = blankSeparated(m->rest);
        row.online = !words.isEmpty() && upperEqualsOn(words.first());
        if (words.size() >= 3) row.mode = utf8(words[2]);
        if (m->source != QLatin1String("000") && !isNullText(m->source)) {
          const bool plain = allDigits(m->source);
          row.source = kEncPrefix + (plain ? paddedDigits(m->source) : padUnitId(m->source.toString()).toStdString());
        }
      }
      rows.push_back(std::move(row));
    }
  });
  return rows;
}

Json statusUnitRecord(const StatusRow& row) {
  std::string trueName = (row.encoder ? kEncPrefix : kDecPrefix) + row.id;
  Json unit = Json::object();
  Json::object_t& fields = unit.get_ref<Json::object_t&>();
  fields.reserve(16);
  const auto put = [&fields](const char* key, Json value) { fields.emplace_back(key, std::move(value)); };
  put(keys::kAliasName, trueName);
  put(keys::kTrueName, std::move(trueName));
  put(keys::kDeviceType, row.encoder ? kTransmitter : kReceiver);
  put(keys::kIp, row.ip);
  put(keys::kOnline, row.online);
  put(keys::kSequence, row.sequence);
  put(keys::kShow, true);
  put(row.encoder ? keys::kEncId : keys::kDecId, row.id);
  if (row.source)
    for (const char* field : keys::kInputFields) put(field, *row.source);
  if (row.mode) put(keys::kKxyMode, *row.mode);
  std::string preview = previewUrlFor(row.ip);
  put(keys::kPreviewJpgUrl, preview);
  put(keys::kPreviewMjpegUrl, std::move(preview));
  return unit;
}

Json parseGetStatusBody(const QString& text) {
  const std::vector<StatusRow> rows = readStatusRows(text);
  Json units = Json::array();
  units.get_ref<Json::array_t&>().reserve(rows.size());
  MapBuilder routes(rows.size());
  for (const StatusRow& row : rows) {
    if (!row.encoder && row.source) routes.set(kDecPrefix + row.id, *row.source);
    units.push_back(statusUnitRecord(row));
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
  // The row patterns, read word by word: "^(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\S+)\s*$"
  // (wall row), "^(\d+)\s*$" (receiver id), "^(\d+)\s+(.+)$" (preset) and
  // "^(\S+)\s+(\d+)\s+H(\d+)V(\d+)\s*$" (screen, any case). Lines are trimmed.
  const auto screenCell = [](QStringView word) {
    if (word.size() < 4 || (word[0] != QLatin1Char('H') && word[0] != QLatin1Char('h'))) return false;
    qsizetype at = 1;
    while (at < word.size() && isDigit(word[at])) ++at;
    if (at == 1 || at >= word.size() || (word[at] != QLatin1Char('V') && word[at] != QLatin1Char('v'))) return false;
    return allDigits(word.sliced(at + 1));
  };
  enum class Mode { none, vw, vwbody, outid, cfg, screen } mode = Mode::none;
  std::optional<QString> number, name, source;
  int columns = 1, rows = 1;
  QString preset = QString::fromLatin1(kDefaultSlot);
  std::vector<std::string> ids;  // "DEC-" + padded id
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
  forEachReplyLine(text, [&](QStringView line) {
    if (line.startsWith(QLatin1String("==="))) return;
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
      const QList<QStringView> words = blankSeparated(line);
      if (words.size() != 5 || !allDigits(words[0]) || !allDigits(words[1]) || !allDigits(words[2]) || !allDigits(words[3])) return;
      flush();
      number = padSlotId(words[0].toString());
      columns = toIntOr(words[1].toString(), 1);
      rows = toIntOr(words[2].toString(), 1);
      preset = padSlotId(words[3].toString());
      name = words[4].toString();
      ids.clear();
      source.reset();
      mode = Mode::vwbody;
    } else if (mode == Mode::vwbody || mode == Mode::outid) {
      if (!allDigits(line)) return;
      ids.push_back(kDecPrefix + paddedDigits(line));
      mode = Mode::outid;
    } else if (mode == Mode::cfg) {
      qsizetype at = 0;
      while (at < line.size() && isDigit(line[at])) ++at;
      if (at > 0 && at + 1 < line.size() && isBlank(line[at])) preset = padSlotId(line.first(at).toString());
    } else if (mode == Mode::screen) {
      if (source) return;
      const QList<QStringView> words = blankSeparated(line);
      if (words.size() == 3 && allDigits(words[1]) && screenCell(words[2])) source = words[1].toString();
    }
  });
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
