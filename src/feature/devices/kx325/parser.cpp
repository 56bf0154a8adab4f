#include "feature/devices/kx325/parser.h"

#include <algorithm>
#include <cmath>

#include <QHash>
#include <QRegularExpression>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx325/constants.h"

namespace brelo::kx325 {

namespace parser_detail {

Json convertValue(const QString& v) {
  if (v.startsWith(QLatin1String("new Array(")) && v.endsWith(QLatin1Char(')'))) {
    Json list = Json::array();
    const QString inner = v.mid(10, v.size() - 11);
    for (const QString& part : inner.split(QLatin1Char(','))) list.push_back(part);
    return list;
  }
  if (v == QLatin1String("true")) return true;
  if (v == QLatin1String("false")) return false;
  const QString t = v.trimmed();
  bool ok = false;
  const qlonglong n = t.startsWith(QLatin1String("0x")) ? t.mid(2).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
  if (ok) return n;
  const double d = t.toDouble(&ok);
  if (ok && std::isfinite(d)) return d;
  // A text without room for enclosing quotes stays as it is.
  if (v.size() < 2) return v;
  return v.mid(1, v.size() - 2);
}

std::optional<quint32> readHalf(const QString& text, bool bareHex) {
  const QString t = text.trimmed();
  bool ok = false;
  qulonglong v = 0;
  if (bareHex)
    v = t.toULongLong(&ok, 16);
  else if (t.startsWith(QLatin1String("0x")))
    v = t.mid(2).toULongLong(&ok, 16);
  else
    v = t.toULongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return static_cast<quint32>(v & 0xFFFFFFFFull);
}

QString textOf(const Json& v) {
  if (v.is_string()) return v.get<QString>();
  if (v.is_number_integer()) return QString::number(v.get<qint64>());
  return QString();
}

int intOf(const Json& v, int fallback = -1) {
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_string()) {
    bool ok = false;
    const int n = v.get<QString>().trimmed().toInt(&ok);
    if (ok) return n;
  }
  return fallback;
}

const Json& at(const Json& map, const char* key) {
  static const Json null;
  return map.is_object() && map.contains(key) ? map[key] : null;
}

bool listHas(const Json& list, const Json& value) {
  return list.is_array() && std::find(list.begin(), list.end(), value) != list.end();
}

// The routing lives in the port records only: a read empties the router
// entries' own lists (inputs' "outputs", outputs' "inputs"), so what a page
// or an older stored document left there does not outlive it.
void clearRouterEntryRouting(Json& router) {
  if (!router.is_object()) return;
  for (const auto& [list, field] : {std::pair{keys::kInputs, keys::kOutputs}, std::pair{keys::kOutputs, keys::kInputs}}) {
    const auto entries = router.find(list);
    if (entries == router.end() || !entries->is_array()) continue;
    for (Json& entry : *entries)
      if (entry.is_object()) entry[field] = Json::array();
  }
}

}  // namespace parser_detail

using namespace parser_detail;

namespace parser_detail {

// The compiled block pattern: a poll matches the same two patterns on every
// page, and compiling one costs more than matching it.
QRegularExpression blockPattern(const QString& pagePattern) {
  constexpr qsizetype kKept = 8;
  thread_local QHash<QString, QRegularExpression> compiled;
  auto found = compiled.constFind(pagePattern);
  if (found != compiled.constEnd()) return *found;
  if (compiled.size() >= kKept) compiled.clear();
  return *compiled.insert(pagePattern, QRegularExpression(pagePattern, QRegularExpression::DotMatchesEverythingOption));
}

}  // namespace parser_detail

Json parseData(const QString& page, const QString& pagePattern) {
  Json out = Json::object();
  const QRegularExpression block = blockPattern(pagePattern);
  const QRegularExpressionMatch m = block.match(page);
  if (!m.hasMatch()) return out;
  static const QRegularExpression decl(QStringLiteral("var\\s+(\\w+)\\s*=\\s*(.*?);"));
  auto it = decl.globalMatch(m.captured(1));
  while (it.hasNext()) {
    const QRegularExpressionMatch d = it.next();
    out[d.captured(1).toStdString()] = convertValue(d.captured(2));
  }
  return out;
}

void normalizePoeSummary(Json& c) {
  if (!c.is_object() || c.empty()) return;
  if (c.contains(keys::kDevicePowerInfo) && c[keys::kDevicePowerInfo].is_array()) {
    Json flags = Json::array();
    for (const Json& v : c[keys::kDevicePowerInfo]) {
      if (v.is_boolean()) flags.push_back(true);
      else if (v.is_number()) flags.push_back(v.get<double>() != 0);
      else flags.push_back(true);  // a text is never the number 0
    }
    c[keys::kDevicePowerInfo] = flags;
  }
  if (c.contains(keys::kPortPoePowerInfo) && c[keys::kPortPoePowerInfo].is_array()) {
    Json flags = Json::array();
    for (const Json& v : c[keys::kPortPoePowerInfo]) {
      if (v.is_string() && v.get<std::string>() == kPoeDroppedPower) continue;
      if (v.is_boolean()) flags.push_back(v);
      else if (v.is_string()) flags.push_back(intOf(v, 0) != 0);
      else flags.push_back(v);
    }
    c[keys::kPortPoePowerInfo] = flags;
  }
  if (c.contains(keys::kPortPoeState) && c[keys::kPortPoeState].is_array()) {
    for (Json& v : c[keys::kPortPoeState]) {
      if (!v.is_string()) continue;
      bool ok = false;
      const int n = v.get<QString>().toInt(&ok);
      if (ok) v = n;
    }
  }
  for (const char* drop : {"InitportArray", "agg_idx", "port_poe_power_mode"}) c.erase(drop);
}

QList<int> expandMsk(const QString& low, const QString& high) {
  auto lo = readHalf(low, false);
  auto hi = readHalf(high, false);
  if (!lo || !hi) {
    debugLog(QStringLiteral("expandMsk error: not a number: ") + low + QStringLiteral(", ") + high);
    lo = readHalf(low, true);
    hi = readHalf(high, true);
    if (!lo || !hi) return {};
  }
  QList<int> out;
  for (int i = 0; i < 32; ++i)
    if (*lo & (1u << i)) out << i + 1;
  for (int i = 0; i < 32; ++i)
    if (*hi & (1u << i)) out << i + 33;
  return out;
}

Json createMask(const QList<int>& ports) {
  quint32 lo = 0;
  quint32 hi = 0;
  for (int p : ports) {
    if (p >= 1 && p <= 32) lo |= 1u << (p - 1);
    else if (p >= 33 && p <= 64) hi |= 1u << (p - 33);
  }
  Json m = Json::object();
  m[keys::kMskLo] = QStringLiteral("%1").arg(lo, 8, 16, QLatin1Char('0'));
  m[keys::kMskHi] = QStringLiteral("%1").arg(hi, 8, 16, QLatin1Char('0'));
  return m;
}

std::optional<std::string> findPortKey(const Json& ports, const QString& switchId, int portNumber, const char* type) {
  if (!ports.is_object()) return std::nullopt;
  for (auto it = ports.begin(); it != ports.end(); ++it) {
    const Json& r = it.value();
    if (textOf(at(r, keys::kSwitchId)) != switchId || intOf(at(r, keys::kPortNumber)) != portNumber) continue;
    if (type && !(at(r, keys::kType).is_string() && at(r, keys::kType).get<std::string>() == type)) continue;
    return it.key();
  }
  return std::nullopt;
}

Json& derivePorts(Json& settings, Json& ports) {
  if (!ports.is_object()) return ports;
  // PoE flags from each port's own switch.
  for (auto it = ports.begin(); it != ports.end(); ++it) {
    Json& r = it.value();
    if (!r.is_object()) continue;
    const std::string sw = textOf(at(r, keys::kSwitchId)).toStdString();
    const Json& capture = at(at(settings, sw.c_str()), pages::kPoeSummary);
    if (!capture.is_object()) continue;
    const int k = intOf(at(r, keys::kPortNumber));
    const Json& state = at(capture, keys::kPortPoeState);
    const Json& power = at(capture, keys::kPortPoePowerInfo);
    if (k >= 1 && state.is_array()) r[keys::kPoeEnabled] = static_cast<size_t>(k) <= state.size() && intOf(state[k - 1]) == 1;
    // A power list shortened by dropped entries reads as no draw past its end.
    if (k >= 1 && power.is_array())
      r[keys::kPowerDraw] = static_cast<size_t>(k) <= power.size() && power[k - 1].is_boolean() ? power[k - 1] : Json(false);
  }
  const Json& router = at(settings, keys::kSettings);
  if (!(at(router, keys::kRoutingEnabled).is_boolean() && at(router, keys::kRoutingEnabled).get<bool>())) return ports;
  const int switchCount = intOf(at(router, keys::kSwitchCount), 0);
  // The masks are the routing: a receiver that is in no input's VLAN any
  // more (another client took it out) plays nothing.
  for (auto it = ports.begin(); it != ports.end(); ++it)
    if (it.value().is_object() && at(it.value(), keys::kType).is_string() &&
        at(it.value(), keys::kType).get<std::string>() == kTypeRx)
      it.value()[keys::kInputs] = Json::array();
  const Json& inputs = at(router, keys::kInputs);
  if (inputs.is_array()) {
    for (const Json& e : inputs) {
      const auto inKey = findPortKey(ports, textOf(at(e, keys::kSwitchId)), intOf(at(e, keys::kPortNumber)));
      if (!inKey) continue;
      Json& in = ports[*inKey];
      in[keys::kOutputs] = Json::array();
      in[keys::kVid] = at(e, keys::kVid);
      const std::string page = std::string(pages::kVlanPrefix) + textOf(at(e, keys::kVid)).toStdString();
      for (int s = 1; s <= switchCount; ++s) {
        const QString sw = QString::number(s);
        const Json& capture = at(at(settings, sw.toStdString().c_str()), page.c_str());
        const Json& mask = at(capture, keys::kPortMask);
        if (!mask.is_array() || mask.size() < 2) continue;
        for (int b : expandMsk(textOf(mask[0]), textOf(mask[1]))) {
          const auto outKey = findPortKey(ports, sw, b, kTypeRx);
          if (!outKey) continue;
          Json& out = ports[*outKey];
          const Json position = at(out, keys::kPosition);
          if (position.is_null() || listHas(in[keys::kOutputs], position)) continue;
          in[keys::kOutputs].push_back(position);
          out[keys::kInputs] = Json::array({in[keys::kPosition]});
        }
      }
    }
  }
  clearRouterEntryRouting(settings[keys::kSettings]);
  return ports;
}

QStringList portKeysFor(const Json& entries, const Json& ports, const char* type) {
  QStringList keys;
  if (!entries.is_array()) return keys;
  for (const Json& e : entries) {
    const auto k = findPortKey(ports, textOf(at(e, keys::kSwitchId)), intOf(at(e, keys::kPortNumber)), type);
    keys << (k ? QString::fromStdString(*k) : QString());
  }
  return keys;
}

QStringList parseConnectedPorts(const Json& record, const Json& ports) {
  const Json& type = at(record, keys::kType);
  if (!type.is_string()) return {};
  const bool tx = type.get<std::string>() == kTypeTx;
  const bool rx = type.get<std::string>() == kTypeRx;
  if (!tx && !rx) return {};
  const char* otherType = tx ? kTypeRx : kTypeTx;
  const char* skip = tx ? kNoOutputs : kNoInputs;
  QStringList names;
  const Json& positions = at(record, tx ? keys::kOutputs : keys::kInputs);
  if (!positions.is_array() || !ports.is_object()) return names;
  for (const Json& pos : positions) {
    for (auto it = ports.begin(); it != ports.end(); ++it) {
      const Json& r = it.value();
      if (!(at(r, keys::kType).is_string() && at(r, keys::kType).get<std::string>() == otherType)) continue;
      if (at(r, keys::kPosition) != pos) continue;
      const QString name = textOf(at(r, keys::kName));
      if (name != QLatin1String(skip)) names << name;
      break;
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace brelo::kx325
