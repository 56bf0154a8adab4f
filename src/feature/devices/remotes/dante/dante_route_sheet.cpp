#include "feature/devices/remotes/dante/dante_route_sheet.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QStringList>

#include "common/json.h"
#include "common/json_read.h"

namespace brelo::remotes::dante {

namespace {

QString csvField(const QString& f) {
  if (!f.contains(QLatin1Char(',')) && !f.contains(QLatin1Char('"')) && !f.contains(QLatin1Char('\n'))) return f;
  QString q = f;
  q.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

QString valueText(const Json& v) { return v.is_string() ? jsonString(v) : QString::fromStdString(v.dump()); }

constexpr qsizetype kDroppedEntryChars = 80;

DanteRouteSheet fromCsv(const QString& text) {
  QStringList lines;
  for (const QString& record : danteCsvSplitRecords(text)) {
    const QString t = record.trimmed();
    if (!t.isEmpty()) lines.push_back(t);
  }
  if (lines.isEmpty()) throw DanteFormatError(QStringLiteral("Empty CSV"));
  DanteRouteSheet sheet;
  int start = 0;
  const QString first = lines[0].toLower();
  if (first.contains(QLatin1String("rxdevice")) || first.contains(QLatin1String("rx_device"))) start = 1;
  for (int i = start; i < lines.size(); ++i) {
    const QStringList f = danteCsvSplitFields(lines[i]);
    if (f.size() < 4) throw DanteFormatError(QStringLiteral("CSV line %1: need \u22654 columns").arg(i + 1));
    DanteRouteEntry e;
    e.rxDevice = f[0];
    bool ok = false;
    const qint64 id = f[1].toLongLong(&ok);
    e.rxChannelId = ok ? id : 0;
    if (f.size() == 4) {
      e.txDevice = f[2];
      e.txChannel = f[3];
    } else {
      if (!f[2].isEmpty()) e.rxChannelName = f[2];
      e.txDevice = f[3];
      e.txChannel = f[4];
    }
    if (e.isValid())
      sheet.routes.push_back(std::move(e));
    else
      sheet.dropped.add("line ", i + 1, lines[i]);
  }
  sheet.exportedAt = danteUtcNow();
  return sheet;
}

}  // namespace

void DanteDroppedEntries::add(const char* prefix, qsizetype number, const QString& record) {
  if (++count > kShown) return;
  QString cut = record;
  if (cut.size() > kDroppedEntryChars) cut = cut.left(kDroppedEntryChars) + QStringLiteral("...");
  shown << QLatin1String(prefix) + QString::number(number) + QLatin1Char(' ') + cut;
}

void DanteDroppedEntries::add(const char* prefix, qsizetype number, const Json& entry) {
  if (count >= kShown) {
    ++count;
    return;
  }
  add(prefix, number, QString::fromStdString(entry.dump()));
}

QString DanteDroppedEntries::text() const {
  QString out = shown.join(QStringLiteral(", "));
  if (count > kShown) out += QStringLiteral(" and %1 more").arg(count - kShown);
  return out;
}

QStringList danteCsvSplitFields(const QString& line) {
  QStringList fields;
  QString cur;
  bool inQuotes = false;
  const qsizetype n = line.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar ch = line[i];
    if (inQuotes) {
      if (ch == QLatin1Char('"')) {
        if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
          cur += QLatin1Char('"');
          ++i;
        } else {
          inQuotes = false;
        }
      } else {
        cur += ch;
      }
    } else if (ch == QLatin1Char('"')) {
      inQuotes = true;
    } else if (ch == QLatin1Char(',')) {
      fields.push_back(cur.trimmed());
      cur.clear();
    } else {
      cur += ch;
    }
  }
  fields.push_back(cur.trimmed());
  return fields;
}

QStringList danteCsvSplitRecords(const QString& text) {
  // A line feed inside a quoted field belongs to the field. A quote that is
  // never closed runs only to the end of its own line, as it always has.
  QStringList records;
  qsizetype start = 0;
  bool inQuotes = false;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar ch = text[i];
    if (ch == QLatin1Char('"')) {
      inQuotes = !inQuotes;
    } else if (ch == QLatin1Char('\n') && !inQuotes) {
      records.push_back(text.mid(start, i - start));
      start = i + 1;
    }
  }
  const QString rest = text.mid(start);
  if (inQuotes) {
    // Unterminated: re-split the tail at plain line feeds, each line starting
    // quote-aware again.
    const qsizetype nl = rest.indexOf(QLatin1Char('\n'));
    if (nl >= 0) {
      records.push_back(rest.left(nl));
      records += danteCsvSplitRecords(rest.mid(nl + 1));
      return records;
    }
  }
  records.push_back(rest);
  return records;
}

DanteRouteSheet DanteRouteSheet::fromSubscriptions(const DanteSubscriptionMap& subscriptions,
                                                   const std::optional<QString>& name) {
  DanteRouteSheet sheet;
  sheet.name = name;
  for (const auto& s : subscriptions) {  // QMap walks its keys in code-unit order
    DanteRouteEntry e = DanteRouteEntry::fromSubscription(s);
    if (e.isValid()) sheet.routes.push_back(std::move(e));
  }
  sheet.exportedAt = danteUtcNow();
  return sheet;
}

Json DanteRouteSheet::toJson() const {
  Json j = Json::object();
  j["format"] = kDanteSheetFormat;
  j["formatVersion"] = formatVersion;
  if (name && !name->isEmpty()) j["name"] = *name;
  if (exportedAt) j["exportedAt"] = *exportedAt;
  Json list = Json::array();
  for (const auto& r : routes) list.push_back(r.toJson());
  j["routes"] = std::move(list);
  return j;
}

QString DanteRouteSheet::toJsonString() const { return QString::fromStdString(toJson().dump(2)); }

QString DanteRouteSheet::toCsv() const {
  QString out = QLatin1String(kDanteCsvHeader) + QLatin1Char('\n');
  for (const auto& r : routes) {
    out += csvField(r.rxDevice) + QLatin1Char(',') + QString::number(r.rxChannelId) + QLatin1Char(',') +
           csvField(r.rxChannelName.value_or(QString())) + QLatin1Char(',') + csvField(r.txDevice) +
           QLatin1Char(',') + csvField(r.txChannel) + QLatin1Char('\n');
  }
  return out;
}

DanteRouteSheet DanteRouteSheet::parse(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) throw DanteFormatError(QStringLiteral("Empty route sheet"));
  if (t.size() > kDanteSheetMaxChars)
    throw DanteFormatError(QStringLiteral("Route sheet exceeds %1 characters").arg(kDanteSheetMaxChars));
  if (!t.startsWith(QLatin1Char('{'))) return fromCsv(t);
  Json j;
  try {
    j = jsonParseStrict(t.toStdString(), "Invalid JSON route sheet");
  } catch (const JsonError& e) {
    throw DanteFormatError(QString::fromUtf8(e.what()));
  }
  if (!j.is_object()) throw DanteFormatError(QStringLiteral("JSON route sheet must be an object"));
  return fromJson(j);
}

DanteRouteSheet DanteRouteSheet::fromJson(const Json& object) {
  if (!object.is_object()) throw DanteFormatError(QStringLiteral("JSON route sheet must be an object"));
  DanteRouteSheet sheet;
  auto f = object.find("format");
  if (f != object.end() && !(f->is_string() && f->get_ref<const std::string&>() == kDanteSheetFormat))
    throw DanteFormatError(QStringLiteral("Unsupported route sheet format \"%1\" (expected \"%2\")")
                               .arg(valueText(*f), QLatin1String(kDanteSheetFormat)));
  auto v = object.find("formatVersion");
  if (v != object.end() && !v->is_null()) {
    const auto version = jsonInt64(*v);
    if (!version) throw DanteFormatError(QStringLiteral("formatVersion must be an integer"));
    if (*version != kDanteSheetFormatVersion)
      throw DanteFormatError(
          QStringLiteral("Unsupported formatVersion %1 (max %2)").arg(*version).arg(kDanteSheetFormatVersion));
    sheet.formatVersion = *version;
  }
  auto r = object.find("routes");
  if (r == object.end() || r->is_null()) r = object.find("subscriptions");
  if (r != object.end() && r->is_array()) {
    sheet.emptyRouteList = r->empty();
    sheet.routes.reserve(static_cast<qsizetype>(r->size()));
    qsizetype index = 0;
    for (const Json& e : *r) {
      std::optional<DanteRouteEntry> entry;
      if (e.is_object()) entry = DanteRouteEntry::fromJson(e);
      if (entry && entry->isValid())
        sheet.routes.push_back(std::move(*entry));
      else
        sheet.dropped.add("#", index, e);
      ++index;
    }
  }
  for (const char* key : {"name", "exportedAt"}) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) continue;
    if (!it->is_string()) throw DanteFormatError(QStringLiteral("\"%1\" must be a string").arg(QLatin1String(key)));
    (QLatin1String(key) == QLatin1String("name") ? sheet.name : sheet.exportedAt) = jsonString(*it);
  }
  return sheet;
}

DanteSubscriptionMap DanteRouteSheet::toSubscriptionMap() const {
  // Sheets run to thousands of routes: the keys are sorted once and the map
  // is filled from its end, instead of a tree descent per route. Of routes
  // with one key the last in the sheet wins, as a plain insert would have it.
  std::vector<std::pair<QString, qsizetype>> keyed;
  keyed.reserve(static_cast<std::size_t>(routes.size()));
  for (qsizetype i = 0; i < routes.size(); ++i) keyed.emplace_back(routes[i].key(), i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  DanteSubscriptionMap map;
  for (std::size_t k = 0; k < keyed.size(); ++k) {
    if (k + 1 < keyed.size() && keyed[k + 1].first == keyed[k].first) continue;
    const DanteRouteEntry& r = routes[keyed[k].second];
    map.insert(map.cend(), keyed[k].first,
               DanteSubscription{r.rxDevice, r.rxChannelId, r.txDevice, r.txChannel, DanteSubConfidence::unknown});
  }
  return map;
}

}  // namespace brelo::remotes::dante
