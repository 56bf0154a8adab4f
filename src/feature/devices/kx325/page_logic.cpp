#include "feature/devices/kx325/page_logic.h"

#include <algorithm>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"

namespace brelo::kx325 {

namespace page_logic_detail {

const Json& at(const Json& map, const char* key) {
  static const Json null;
  return map.is_object() && map.contains(key) ? map[key] : null;
}

QString text(const Json& v) {
  if (v.is_string()) return v.get<QString>();
  if (v.is_number_integer()) return QString::number(v.get<long long>());
  return QString();
}

int number(const Json& v, int fallback = 0) {
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_string()) {
    bool ok = false;
    const int n = v.get<QString>().toInt(&ok);
    return ok ? n : fallback;
  }
  return fallback;
}

bool isType(const Json& r, const char* type) {
  const Json& t = at(r, keys::kType);
  return t.is_string() && t.get<std::string>() == type;
}

const Json* recordOf(const Json& ports, const Json& position, const char* type) {
  if (!ports.is_object()) return nullptr;
  for (auto it = ports.begin(); it != ports.end(); ++it)
    if (isType(it.value(), type) && at(it.value(), keys::kPosition) == position) return &it.value();
  return nullptr;
}

void setLastViewed(Device& device, const char* name) {
  if (device.settings().is_object()) device.settings()[keys::kSettings][keys::kLastViewed] = name;
}

QCoro::Task<void> readThenTimer(DevicePtr device, QPointer<PageContext> context, const char* tag,
                                std::chrono::milliseconds period) {
  try {
    co_await device->getAllSettings();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("kx325 first read: ") + QString::fromUtf8(e.what()));
    co_return;
  }
  if (isMounted(context)) startPageTimer(device, tag, context, period);
}

void setCaptureState(Device& device, const QString& switchId, int index, bool on) {
  Json& block = device.settings()[switchId.toStdString()];
  if (!block.is_object()) return;
  Json& state = block[pages::kPoeSummary][keys::kPortPoeState];
  if (!state.is_array() || index < 0 || static_cast<size_t>(index) >= state.size()) return;
  state[static_cast<size_t>(index)] = on ? 1 : 0;
}

}  // namespace page_logic_detail

namespace pl = page_logic_detail;

// --- page starts ---

QCoro::Task<void> startOperationPage(DevicePtr device, QPointer<PageContext> context, std::chrono::milliseconds period) {
  pl::setLastViewed(*device, kLastViewedOperation);
  co_await pl::readThenTimer(device, context, kTimerOperation, period);
}

QCoro::Task<void> startStatusPage(DevicePtr device, QPointer<PageContext> context, std::chrono::milliseconds period) {
  pl::setLastViewed(*device, kTabNames[static_cast<int>(Tab::status)]);
  co_await pl::readThenTimer(device, context, kTimerStatus, period);
}

void startRoutingPage(const DevicePtr& device, QPointer<PageContext> context, std::chrono::milliseconds period) {
  startPageTimer(device, kTimerRouting, std::move(context), period);
  pl::setLastViewed(*device, kTabNames[static_cast<int>(Tab::routing)]);
}

void stopPageTimer(const DevicePtr& device) {
  if (device) device->cancelRefreshTimer();
}

// --- PoE page ---

PoeColour pickColor(const Json& record) {
  if (pl::at(record, keys::kPoeEnabled) != true) return PoeColour::onPrimaryContainer;
  return pl::at(record, keys::kPowerDraw) == true ? PoeColour::green : PoeColour::primary;
}

QStringList switchTabLabels(const Device& device) {
  const int n = device.switchCount();
  if (n <= 1) return {};
  QStringList labels;
  for (int i = 0; i < 4; ++i) labels << (i < n ? QString::number(i + 1) : QString());
  return labels;
}

int correctedSwitchTab(const Device& device, int index) {
  const int n = std::max(1, device.switchCount());
  return index > n - 1 ? n - 1 : std::max(0, index);
}

QStringList switchPortKeys(const Device& device, const QString& switchId) {
  QStringList keysOut;
  const Json& p = device.ports();
  if (!p.is_object()) return keysOut;
  for (auto it = p.begin(); it != p.end(); ++it)
    if (pl::text(pl::at(it.value(), keys::kSwitchId)) == switchId) keysOut << QString::fromStdString(it.key());
  return keysOut;
}

QStringList favoriteKeys(const Device& device, const QString& switchId) {
  QStringList out;
  for (const QString& k : switchPortKeys(device, switchId))
    if (pl::at(device.ports()[k.toStdString()], keys::kIsFavorite) == true) out << k;
  return out;
}

bool anyFavorite(const Device& device) {
  const Json& p = device.ports();
  if (!p.is_object()) return false;
  return std::any_of(p.begin(), p.end(), [](const Json& r) { return pl::at(r, keys::kIsFavorite) == true; });
}

int gridColumns(const Device& device, bool wide) { return wide && !anyFavorite(device) ? 5 : 3; }

int pictureColumns(int portCount) { return std::max(0, portCount / 2); }

QString pictureLabel(int port) { return QStringLiteral("%1").arg(port, 2, 10, QLatin1Char('0')); }

QCoro::Task<bool> setCardPoe(DevicePtr device, QString key, int index, bool on) {
  Json& r = device->ports()[key.toStdString()];
  if (!r.is_object()) co_return false;
  r[keys::kPoeEnabled] = on;
  const QString sw = pl::text(pl::at(r, keys::kSwitchId));
  pl::setCaptureState(*device, sw, index, on);
  device->refresh.increment();
  co_return co_await device->setPoe(index + 1, on, pl::number(pl::at(r, keys::kSwitchId)) - 1);
}

QCoro::Task<bool> setFavoritePoe(DevicePtr device, QString key, QString shownSwitchId, bool on) {
  Json& r = device->ports()[key.toStdString()];
  if (!r.is_object()) co_return false;
  r[keys::kPoeEnabled] = on;
  const int port = pl::number(pl::at(r, keys::kPortNumber));
  pl::setCaptureState(*device, shownSwitchId, port - 1, on);
  co_return co_await device->setPoe(port, on, pl::number(pl::at(r, keys::kSwitchId)) - 1);
}

QCoro::Task<bool> setAllPoe(DevicePtr device, QString switchId, bool on, std::optional<bool> answer) {
  if (!answer.value_or(false)) co_return false;
  Json& block = device->settings()[switchId.toStdString()];
  const int n = pl::number(pl::at(pl::at(block, keys::kSettings), keys::kSwitchPortCount));
  Json state = Json::array();
  for (int i = 0; i < n; ++i) state.push_back(on ? 1 : 0);
  if (block.is_object()) block[pages::kPoeSummary][keys::kPortPoeState] = std::move(state);
  for (const QString& k : switchPortKeys(*device, switchId)) device->ports()[k.toStdString()][keys::kPoeEnabled] = on;
  QList<int> list;
  for (int p = 1; p <= n; ++p) list << p;
  co_await device->batchSetPoe(list, on, pl::number(Json(switchId.toStdString())) - 1);
  co_return true;
}

QCoro::Task<bool> toggleFavorite(DevicePtr device, QString key) {
  Json& r = device->ports()[key.toStdString()];
  if (!r.is_object()) co_return false;
  r[keys::kIsFavorite] = !(pl::at(r, keys::kIsFavorite) == true);
  device->item.portnamelist = jsonEncode(device->ports());
  const bool stored = co_await device->storeRecord(true);
  device->refresh.increment();
  co_return stored;
}

// --- status page ---

QStringList statusKeys(const Device& device) {
  QStringList out;
  const Json& p = device.ports();
  for (const QString& listed : device.inputPorts + device.outputPorts) {
    if (listed.isEmpty() || !p.contains(listed.toStdString())) continue;
    const Json& r = p[listed.toStdString()];
    for (auto it = p.begin(); it != p.end(); ++it)
      if (pl::at(it.value(), keys::kPosition) == pl::at(r, keys::kPosition) && pl::at(it.value(), keys::kType) == pl::at(r, keys::kType)) {
        out << QString::fromStdString(it.key());
        break;
      }
  }
  return out;
}

// --- routing page chips ---

QStringList generic_chip_325::parseConnectedPorts(const Json& record, const Device& device) {
  QStringList names;
  const Json& p = device.ports();
  if (pl::isType(record, kTypeRx)) {
    const Json& ins = pl::at(record, keys::kInputs);
    if (ins.is_array() && !ins.empty())
      if (const Json* tx = pl::recordOf(p, ins[0], kTypeTx)) names << pl::text(pl::at(*tx, keys::kName));
  } else if (pl::isType(record, kTypeTx)) {
    const Json& outs = pl::at(record, keys::kOutputs);
    if (outs.is_array())
      for (const Json& pos : outs)
        if (const Json* rx = pl::recordOf(p, pos, kTypeRx)) names << pl::text(pl::at(*rx, keys::kName));
  }
  return names;
}

QString connectedText(const QStringList& names) {
  return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString connectedLine(const QString& t) {
  QString s = t;
  if (s.startsWith(QLatin1Char('['))) s.remove(0, 1);
  if (s.endsWith(QLatin1Char(']'))) s.chop(1);
  return s;
}

QString chipTitle(const Json& record) {
  const QString name = pl::text(pl::at(record, keys::kName));
  if (!name.isEmpty()) return name;
  return QStringLiteral("P%1").arg(pl::number(pl::at(record, keys::kPosition), -1) + 1);
}

// --- port names ---

QString validation(const QString& t) {
  if (t.isEmpty()) return QString::fromLatin1(texts::kMissingName);
  for (const QChar c : t)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) return QString::fromLatin1(texts::kInvalidCharacter);
  return QString();
}

QList<PortNameField> portNameFields(const Device& device) {
  QList<PortNameField> fields;
  const Json& p = device.ports();
  if (!p.is_object()) return fields;
  for (size_t i = 1; i <= p.size(); ++i) {
    const std::string key = std::to_string(i);
    if (!p.contains(key)) continue;
    const Json& r = p[key];
    fields << PortNameField{QString::fromStdString(key),
                            QLatin1String(texts::kSwitchLabel) + pl::text(pl::at(r, keys::kSwitchId)) + QLatin1String(texts::kPortLabel) +
                                pl::text(pl::at(r, keys::kPortNumber)),
                            pl::text(pl::at(r, keys::kName))};
  }
  return fields;
}

void setPortName(Device& device, const QString& key, const QString& name) {
  Json& r = device.ports()[key.toStdString()];
  if (r.is_object()) r[keys::kName] = name;
}

namespace page_logic_detail {

// Stores the port map with the record; the bar says whether it was stored.
QCoro::Task<std::optional<bool>> storeNames(DevicePtr device, bool skip) {
  if (skip) co_return std::nullopt;
  debugLog(QStringLiteral("no remoteSetPortNames"));
  device->item.portnamelist = jsonEncode(device->ports());
  co_return co_await device->storeRecord();
}

}  // namespace page_logic_detail

QCoro::Task<PortNamesOutcome> savePortNames(DevicePtr device, QStringList names, QPointer<PageContext> context) {
  PortNamesOutcome out;
  const QList<PortNameField> fields = portNameFields(*device);
  bool ok = true;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    out.messages << validation(i < names.size() ? names[i] : fields[i].name);
    ok = ok && out.messages.last().isEmpty();
  }
  if (!ok) co_return out;
  for (qsizetype i = 0; i < fields.size() && i < names.size(); ++i) setPortName(*device, fields[i].key, names[i]);
  const std::optional<bool> stored = co_await pl::storeNames(device, device->isDemo());
  if (!isMounted(context)) co_return out;
  // A record the store refused must not read as saved.
  out.bar = stored.value_or(true) ? QLatin1String(texts::kNamesUpdated) + QLatin1String(texts::kNamesFor) + device->item.tag
                                  : QLatin1String(texts::kNamesNotStored) + device->item.tag;
  context->showMessage(out.bar);
  device->refresh.increment();
  out.closed = true;
  co_return out;
}

QCoro::Task<PortNamesOutcome> resetPortNames(DevicePtr device, std::optional<bool> answer, QPointer<PageContext> context) {
  PortNamesOutcome out;
  if (!answer.value_or(false)) co_return out;
  for (const PortNameField& f : portNameFields(*device)) {
    const Json& r = device->ports()[f.key.toStdString()];
    setPortName(*device, f.key, QString::number(pl::number(pl::at(r, keys::kSwitchId)) * 100 + pl::number(pl::at(r, keys::kPortNumber))));
  }
  const bool skip = device->isDemo() || !isMounted(context);
  if (skip) debugLog(QStringLiteral("Demo is read only"));
  const std::optional<bool> stored = co_await pl::storeNames(device, skip);
  if (!isMounted(context)) co_return out;
  out.bar = stored.value_or(true) ? QLatin1String(texts::kNamesReset) + device->item.tag
                                  : QLatin1String(texts::kNamesNotStored) + device->item.tag;
  context->showMessage(out.bar);
  device->refresh.increment();
  out.closed = true;
  co_return out;
}

}  // namespace brelo::kx325
