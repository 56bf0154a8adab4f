#include "common/page_lifecycle.h"

#include <QCoroSignal>
#include <QCoroTimer>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/refresh_timer.h"
#include "data/device_data.h"
#include "common/async/precise_timer.h"

namespace brelo {

namespace page_lifecycle_detail {

class PendingSave : public QObject {
  Q_OBJECT
 public:
  bool done = false;
 Q_SIGNALS:
  void finished();
};

struct Globals {
  bool suspended = false;
  std::optional<std::chrono::steady_clock::time_point> lastResume;
  std::shared_ptr<PendingSave> pending;
  PageLifecycle::RecordSaver saver;
};

Globals& globals() {
  static Globals g;
  return g;
}

QCoro::Task<bool> defaultSaver(DeviceItem record, bool refreshDeviceList) {
  co_return co_await DeviceData::updateDevice(record.id, record, refreshDeviceList);
}

PageLifecycle::RecordSaver saver() {
  auto& g = globals();
  if (g.saver) return g.saver;
  return &defaultSaver;
}

QString err(const std::exception& e) { return QString::fromUtf8(e.what()); }

bool isBlankOrNull(const QString& text) { return text.isEmpty() || text == QLatin1String("null"); }

Json decodeMap(const QString& text) {
  Json v = jsonDecode(text);
  if (!v.is_object()) throw JsonError("Failed to decode JSON: not a map");
  return v;
}

bool presentNotNull(const Json& map, const char* key) {
  auto it = map.find(key);
  return it != map.end() && !it->is_null();
}

// The three maps as JSON text into the record (raises when one has no JSON form).
void writeMapsToRecord(DeviceDriver& d) {
  const QString ports = jsonEncode(d.ports());
  const QString modes = jsonEncode(d.modes());
  const QString settings = jsonEncode(d.settings());
  d.item.portnamelist = ports;
  d.item.modenamelist = modes;
  d.item.savemodelist = settings;
}

QCoro::Task<void> backgroundSave(DeviceItem record) {
  try {
    const bool ok = co_await saver()(record, true);
    if (!ok) debugLog(QStringLiteral("background persist failed: save refused"));
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("background persist failed: %1").arg(err(e)));
  } catch (...) {
    debugLog(QStringLiteral("background persist failed: unknown error"));
  }
}

QCoro::Task<void> disposeSave(DeviceItem record, std::shared_ptr<PendingSave> pending) {
  try {
    const bool ok = co_await saver()(record, false);
    if (!ok) debugLog(QStringLiteral("standardDispose persist failed: save refused"));
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("standardDispose persist failed: %1").arg(err(e)));
  } catch (...) {
    debugLog(QStringLiteral("standardDispose persist failed: unknown error"));
  }
  pending->done = true;
  auto& g = globals();
  if (g.pending == pending) g.pending.reset();
  Q_EMIT pending->finished();
}

QCoro::Task<void> resumePull(DriverPtr driver, QPointer<PageContext> context) {
  try {
    if (!driver->hasGetAllSettings()) throw std::runtime_error("no getAllSettings");
    co_await driver->getAllSettings(*driver);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Resume data pull failed: %1").arg(err(e)));
  } catch (...) {
    debugLog(QStringLiteral("Resume data pull failed: unknown error"));
  }
  if (!isMounted(context)) co_return;
  try {
    Json ports = driver->parsePorts(driver->settings());
    driver->ports() = std::move(ports);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Resume parsePorts failed: %1").arg(err(e)));
  }
  driver->refresh.increment();
}

QString generatedName(const char* word, int n) { return QString::fromLatin1(word) + QString::number(n); }

// Number for a new entry: count + 1, or the next free one when a stored map
// skips numbers.
int nextFreeKey(const Json& map) {
  int n = static_cast<int>(map.size()) + 1;
  while (map.contains(std::to_string(n))) ++n;
  return n;
}

void addInputsUntil(Json& inputs, int count) {
  while (static_cast<int>(inputs.size()) < count) {
    const int n = nextFreeKey(inputs);
    inputs[std::to_string(n)] =
        Json{{"name", generatedName("Input", n)}, {"out", Json::array()}, {"position", std::to_string(n)}};
  }
}

void addOutputsUntil(Json& outputs, int count) {
  while (static_cast<int>(outputs.size()) < count) {
    const int n = nextFreeKey(outputs);
    outputs[std::to_string(n)] = Json{{"name", generatedName("Output", n)}, {"in", "1"}, {"position", std::to_string(n)}};
  }
}

void completePorts(Json& working, int inputCount, int outputCount) {
  if (!working.is_object()) return;
  for (const char* side : {"inputs", "outputs"}) {
    auto it = working.find(side);
    if (it == working.end() || !it->is_object()) continue;
    for (auto e = it->begin(); e != it->end(); ++e) {
      if (e->is_object() && !e->contains("position")) (*e)["position"] = e.key();
    }
  }
  auto outs = working.find("outputs");
  if (outs != working.end() && outs->is_object()) addOutputsUntil(*outs, outputCount);
  auto ins = working.find("inputs");
  if (ins != working.end() && ins->is_object()) addInputsUntil(*ins, inputCount);
}

}  // namespace page_lifecycle_detail


void PageLifecycle::setRecordSaver(RecordSaver s) { page_lifecycle_detail::globals().saver = std::move(s); }
bool PageLifecycle::suspended() { return page_lifecycle_detail::globals().suspended; }
void PageLifecycle::resetForTests() {
  using namespace page_lifecycle_detail;
  auto& g = globals();
  g.suspended = false;
  g.lastResume.reset();
  g.pending.reset();
}

Json loadPorts(const QString& text, Json& defaults, int inputCount, int outputCount) {
  using namespace page_lifecycle_detail;
  if (!defaults.is_object()) defaults = Json::object();
  if (text.isEmpty()) {
    try {
      defaults["inputs"] = Json::object();
      defaults["outputs"] = Json::object();
      addInputsUntil(defaults["inputs"], inputCount);
      addOutputsUntil(defaults["outputs"], outputCount);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("loadPorts error: %1").arg(err(e)));
    }
    return defaults;
  }
  bool decoded = false;
  Json value;
  try {
    value = jsonDecode(text);
    decoded = true;
  } catch (const std::exception&) {
  }
  Json* working = &defaults;
  if (decoded) {
    if (value.is_object()) {
      debugLog(QStringLiteral("portnamelist is map"));
      working = &value;
    }
  } else {
    debugLog(QStringLiteral("json.decode portNameList failed, using legacy handling"));
    debugLog(QStringLiteral("portnamelist is string"));
    const QStringList names = text.split(QLatin1Char('&'));
    const qsizetype k = names.size() / 2;
    if (!defaults.contains("inputs") || !defaults["inputs"].is_object()) defaults["inputs"] = Json::object();
    if (!defaults.contains("outputs") || !defaults["outputs"].is_object()) defaults["outputs"] = Json::object();
    for (qsizetype j = 1; j <= k; ++j) {
      const std::string key = std::to_string(j);
      defaults["outputs"][key] = Json{{"name", names[j - 1]}, {"in", key}, {"position", key}};
    }
    for (qsizetype i = 1; i <= names.size() - k; ++i) {
      const std::string key = std::to_string(i);
      defaults["inputs"][key] = Json{{"name", names[k + i - 1]}, {"out", Json::array()}, {"position", key}};
    }
  }
  try {
    completePorts(*working, inputCount, outputCount);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("loadPorts error: %1").arg(err(e)));
  }
  return *working;
}

Json loadPresets(const QString& text, int count) {
  using namespace page_lifecycle_detail;
  Json value = "";
  if (!text.isEmpty()) {
    try {
      value = jsonDecode(text);
      debugLog(QStringLiteral("modenamelist: %1").arg(plainValueText(value)));
    } catch (const std::exception&) {
      debugLog(QStringLiteral("json.decode modeNameList failed, using default values"));
      value = text.toStdString();
    }
  }
  Json map = Json::object();
  if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
    debugLog(QStringLiteral("modeNameList is string"));
    const QStringList parts = jsonString(value).split(QLatin1Char('&'));
    for (int i = 1; i <= count && i <= parts.size(); ++i) {
      map[std::to_string(i)] = Json{{"name", parts[i - 1]}};
    }
  } else if (value.is_object()) {
    debugLog(QStringLiteral("modeNameList is map"));
    map = value;
  } else {
    debugLog(QStringLiteral("starting fresh with generated mode names"));
    map["1"] = Json{{"name", "Preset1"}, {"data", Json::object()}};
  }
  while (static_cast<int>(map.size()) < count) {
    const int n = nextFreeKey(map);
    map[std::to_string(n)] = Json{{"name", generatedName("Preset", n)}, {"data", Json::object()}};
  }
  return map;
}

void standardInitSettings(DeviceDriver& d) {
  using namespace page_lifecycle_detail;
  if (d.item.ipaddr == QLatin1String(kDemoAddress)) debugLog(QStringLiteral("initSettings (demo)"));
  debugLog(QStringLiteral("standardInitSettings: %1 | %2").arg(d.item.tag, d.item.ipaddr));
  if (!isBlankOrNull(d.item.portnamelist)) {
    try {
      Json v = decodeMap(d.item.portnamelist);
      if (presentNotNull(v, "inputs") && presentNotNull(v, "outputs")) d.ports() = std::move(v);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("initSettings (portnamelist): %1").arg(err(e)));
    }
  }
  if (!isBlankOrNull(d.item.modenamelist)) {
    try {
      d.modes() = decodeMap(d.item.modenamelist);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("initSettings (modenamelist): %1").arg(err(e)));
    }
  } else {
    d.modes() = loadPresets(QString(), d.presetCount);
  }
  if (!isBlankOrNull(d.item.savemodelist)) {
    try {
      Json v = decodeMap(d.item.savemodelist);
      if (!v.contains("inputs") && !v.contains("outputs")) d.settings() = std::move(v);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("initSettings (savemodelist): %1").arg(err(e)));
    }
  }
}

void initDevice(DeviceDriver& d) {
  using namespace page_lifecycle_detail;
  if (d.item.portnamelist.isEmpty()) {
    d.ports() = loadPorts(QString(), d.ports(), d.inputCount, d.outputCount);
  } else {
    try {
      d.ports() = decodeMap(d.item.portnamelist);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("jsonDecode(device.item.portnamelist) error: %1").arg(err(e)));
      d.ports() = loadPorts(d.item.portnamelist, d.ports(), d.inputCount, d.outputCount);
    }
  }
  if (d.item.modenamelist.isEmpty()) {
    d.modes() = loadPresets(QString(), d.presetCount);
  } else {
    try {
      d.modes() = decodeMap(d.item.modenamelist);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("jsonDecode(device.item.modenamelist) error: %1").arg(err(e)));
      d.modes() = loadPresets(d.item.modenamelist, d.presetCount);
    }
  }
  if (!d.item.savemodelist.isEmpty()) {
    try {
      d.settings() = decodeMap(d.item.savemodelist);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("jsonDecode(device.item.savemodelist) error: %1").arg(err(e)));
    }
  }
}

DriverPtr standardInitState(const DeviceRouteArgs& args, DriverPtr current, DriverPtr fresh,
                            QPointer<PageContext> context) {
  using namespace page_lifecycle_detail;
  DriverPtr driver = args.device ? args.device : current;
  if (!driver) driver = fresh;
  if (!driver) return nullptr;
  if (args.deviceItem) driver->item = *args.deviceItem;
  driver->refresh.setValue(0);
  standardInitSettings(*driver);
  refreshTimer(driver->item.tag, driver, context, kDefaultRefreshPeriod, false);
  return driver;
}

QCoro::Task<void> standardDidChangeAppLifecycleState(AppLifecycleState state, DriverPtr driver,
                                                     QPointer<PageContext> context) {
  using namespace page_lifecycle_detail;
  if (!driver) co_return;
  auto& g = globals();
  try {
    switch (state) {
      case AppLifecycleState::detached:
      case AppLifecycleState::inactive:
      case AppLifecycleState::paused: {
        if (g.suspended) co_return;
        g.suspended = true;
        debugLog(QStringLiteral("detached, inactive, or paused (%1)").arg(appLifecycleStateName(state)));
        driver->cancelRefreshTimer();
        writeMapsToRecord(*driver);
        if (driver->item.ipaddr != QLatin1String(kDemoAddress)) backgroundSave(driver->item);
        co_return;
      }
      case AppLifecycleState::resumed: {
        g.suspended = false;
        const auto now = std::chrono::steady_clock::now();
        if (g.lastResume && now - *g.lastResume < PageLifecycle::kResumeDebounce) co_return;
        g.lastResume = now;
        debugLog(QStringLiteral("resumed"));
        try {
          co_await driver->login(driver->item);
        } catch (const std::exception& e) {
          debugLog(QStringLiteral("resume login error: %1").arg(err(e)));
        } catch (...) {
          debugLog(QStringLiteral("resume login error: unknown error"));
        }
        if (!isMounted(context)) co_return;
        const Json& s = driver->settings();
        if (s.is_object() && s.contains("settings") && s["settings"].is_object()) {
          const Json& inner = s["settings"];
          auto a = inner.find("autoRefresh");
          if (a != inner.end() && !a->is_null()) {
            const bool on = a->is_boolean() && a->get<bool>();
            if (driver->item.ipaddr != QLatin1String(kDemoAddress)) {
              driver->refresh.setValue(0);
              startDetached(resumePull(driver, context), QStringLiteral("resume pull"));
            }
            if (!on) co_return;
          }
        }
        refreshTimer(driver->item.tag, driver, context, kDefaultRefreshPeriod, false);
        co_return;
      }
      case AppLifecycleState::hidden:
        co_return;
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("didChangeAppLifecycleState error: %1").arg(err(e)));
  } catch (...) {
    debugLog(QStringLiteral("didChangeAppLifecycleState error: unknown error"));
  }
}

void standardDispose(const DriverPtr& driver) {
  using namespace page_lifecycle_detail;
  if (!driver) return;
  if (driver->item.ipaddr == QLatin1String(kDemoAddress)) {
    debugLog(QStringLiteral("dispose (demo)"));
    return;
  }
  try {
    debugLog(QStringLiteral("standardDispose: %1 | %2").arg(driver->item.tag, driver->item.ipaddr));
    driver->cancelRefreshTimer();
    writeMapsToRecord(*driver);
    auto pending = std::make_shared<PendingSave>();
    globals().pending = pending;
    startDetached(disposeSave(driver->item, pending), QStringLiteral("dispose save"));
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("standardDispose: %1").arg(err(e)));
  }
}

bool hasPendingStandardDisposeWrite() { return static_cast<bool>(page_lifecycle_detail::globals().pending); }

QCoro::Task<void> awaitPendingStandardDisposeWrite(std::chrono::milliseconds timeout) {
  using namespace page_lifecycle_detail;
  std::shared_ptr<PendingSave> pending = globals().pending;
  if (!pending || pending->done) co_return;
  PendingSave* waited = pending.get();
  co_await preciseWaitForSignal(waited, &PendingSave::finished, timeout);
}

bool delayRefresh(const DriverPtr& driver, int ms) {
  using namespace page_lifecycle_detail;
  if (!driver) return false;
  if (!driver->hasDelayTimer()) debugLog(QStringLiteral("used globalDelayTimer null"));
  const bool usePause = driver->hasPauseTimer();
  if (!usePause) debugLog(QStringLiteral("used globalPauseTimer null"));
  try {
    if (usePause && driver->time) driver->pauseTimer = true;
    std::weak_ptr<DeviceDriver> weak = driver;
    PreciseTimer* delay = PreciseTimer::singleShot(driver.get());
    QObject::connect(delay, &QTimer::timeout, delay, &QObject::deleteLater);
    QObject::connect(delay, &QTimer::timeout, driver.get(), [weak, usePause]() {
      DriverPtr d = weak.lock();
      if (!d) return;
      if (usePause) d->pauseTimer = false;
      debugLog(QStringLiteral("delayRefresh timer fired"));
      d->refresh.increment();
    });
    delay->start(ms);
    return true;
  } catch (const std::exception& e) {
    if (usePause) driver->pauseTimer = false;
    debugLog(QStringLiteral("delayRefresh error: %1").arg(err(e)));
    return false;
  }
}

std::optional<QString> connResultMessage(ConnResult result) {
  using namespace page_lifecycle_detail;
  switch (result) {
    case ConnResult::success:
      return std::nullopt;
    case ConnResult::nameOrPassError:
      return QString::fromLatin1(kMsgNameOrPass);
    case ConnResult::telnetError:
      return QString::fromLatin1(kMsgNoTelnet);
    case ConnResult::ipError:
    case ConnResult::failed:
    case ConnResult::exception:
      return QString::fromLatin1(kMsgNetworkError);
  }
  return QString::fromLatin1(kMsgNetworkError);
}

void checkConnResult(PageContext* context, ConnResult result) {
  using namespace page_lifecycle_detail;
  const auto msg = connResultMessage(result);
  if (msg && context) context->showMessage(*msg);
}

}  // namespace brelo

#include "page_lifecycle.moc"
