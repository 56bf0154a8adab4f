#include "services/mvtp/vi794_scan_parser.h"

#include <map>
#include <set>

#include <QRegularExpression>

#include "common/json.h"

namespace brelo {

namespace {

// A member that is there and not null.
const Json* vi794Present(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return nullptr;
  return &*it;
}

const Json* vi794FirstPresent(const Json& map, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    if (const Json* v = vi794Present(map, k)) return v;
  }
  return nullptr;
}

}  // namespace

std::optional<QString> Vi794ScanParser::nonEmpty(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  const QString text = jsonValueText(*value).trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

std::optional<QString> Vi794ScanParser::extractIp(const Json* value) {
  const std::optional<QString> text = nonEmpty(value);
  if (!text) return std::nullopt;
  static const QRegularExpression bracketed(QStringLiteral("\\[(?:::)?(\\d{1,3}(?:\\.\\d{1,3}){3})\\]"));
  static const QRegularExpression quad(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
  const QRegularExpressionMatch m = bracketed.match(*text);
  if (m.hasMatch()) return m.captured(1);
  QString rest = *text;
  rest.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
  rest = rest.section(QLatin1Char('|'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
  if (quad.match(rest).hasMatch()) return rest;
  return std::nullopt;
}

std::optional<Vi794ScanCandidate> Vi794ScanParser::fromMap(const Json& map, const QString& sourceIp) {
  if (!map.is_object()) return std::nullopt;
  const Json* rawId = vi794FirstPresent(map, {"mac", "channel", "id"});
  if (!rawId) return std::nullopt;
  const QString raw = jsonValueText(*rawId);
  if (raw.isEmpty()) return std::nullopt;
  Vi794ScanCandidate c;
  c.channelId = Vi794Allocate::normalizeChannelId(raw);
  if (c.channelId.isEmpty()) return std::nullopt;

  c.address = extractIp(vi794FirstPresent(map, {"ip", "addr", "sip"}));
  if (!c.address) {
    if (const Json* extra = vi794Present(map, "additional param"); extra && extra->is_object()) {
      const Json* ip = vi794Present(*extra, "ip");
      c.address = extractIp(ip ? ip : vi794Present(*extra, "addr"));
    }
  }
  if (!c.address && !sourceIp.isEmpty()) c.address = sourceIp;

  const Json* type = vi794Present(map, "type");
  if (type && type->is_number_integer()) {
    const auto v = type->get<long long>();
    if (v >= INT_MIN && v <= INT_MAX) c.unitType = static_cast<int>(v);
  } else {
    bool ok = false;
    const int v = (type ? jsonValueText(*type) : QString()).toInt(&ok, 10);
    if (ok) c.unitType = v;
  }

  if (const Json* eth = vi794FirstPresent(map, {"eth", "ethmac", "eth_mac"}); eth && eth->is_string()) {
    const QString text = jsonString(*eth);
    if (!text.isEmpty()) c.ethMac = text.toLower();
  }
  c.name = nonEmpty(vi794Present(map, "name"));
  c.model = nonEmpty(vi794Present(map, "model"));
  return c;
}

QList<Vi794ScanCandidate> Vi794ScanParser::parsePayload(const Json& command, const QString& sourceIp) {
  QList<Vi794ScanCandidate> out;
  std::set<QString> seen;
  auto add = [&](const std::optional<Vi794ScanCandidate>& c) {
    if (!c) return;
    const QString key = Vi794Allocate::normalizeChannelId(c->channelId);
    if (!seen.insert(key).second) return;
    out << *c;
  };
  if (!command.is_object()) return out;
  add(fromMap(command, sourceIp));
  for (const char* key : {"devices", "nodes", "list", "report"}) {
    const auto it = command.find(key);
    if (it == command.end()) continue;
    if (it->is_array()) {
      for (const Json& e : *it) {
        if (e.is_object()) add(fromMap(e, sourceIp));
      }
    } else if (it->is_object()) {
      add(fromMap(*it, sourceIp));
    }
  }
  return out;
}

QList<Vi794ScanCandidate> Vi794ScanParser::merge(const QList<Vi794ScanCandidate>& candidates) {
  QList<Vi794ScanCandidate> out;
  std::map<QString, qsizetype> position;
  for (const Vi794ScanCandidate& c : candidates) {
    const QString key = Vi794Allocate::normalizeChannelId(c.channelId);
    const auto it = position.find(key);
    if (it == position.end()) {
      position.emplace(key, out.size());
      out << c;
    } else {
      out[it->second] = c;
    }
  }
  return out;
}

}  // namespace brelo
