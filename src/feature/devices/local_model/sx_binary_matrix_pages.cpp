#include "feature/devices/local_model/sx_binary_matrix_pages.h"

#include <algorithm>

#include <QTimer>

#include "common/app_shell.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/local_model/local_model.h"

namespace brelo::sx_binary {

namespace sx_binary_pages_detail {

constexpr const char* kVideoOut = "#video_d out%1 source=%2";
constexpr const char* kVideoOnOff = "#video_d out%1 onoff=%2";
constexpr const char* kInputOnOff = "#video_d in%1 onoff=%2";
constexpr const char* kEdidLine = "#edid_d in%1 source=%2";
constexpr const char* kAudioLine = "#audio_d out%1";
constexpr const char* kDecCommand = " onoff_analog=";
constexpr const char* kArcCommand = " onoff_arc=";
constexpr const char* kDecKey = "audio_dec_onoff";
constexpr const char* kHdmiKey = "audio_hdmi_onoff";
constexpr const char* kPresetLine = "#preset scene%1 exe=%2";
constexpr const char* kPresetNameLine = "#name scene%1 str=%2";
constexpr const char* kPresetMessage = "Preset %1 %2: %3";
constexpr const char* kLoad = "load";
constexpr const char* kSave = "save";
constexpr const char* kClear = "clear";

// Port number on the wire: the row from 0, 255 for all.
int wirePort(int row) { return row == kAllRows ? kAllPorts : row; }

Json& list(SxBinaryMatrix& d, const char* key) {
  Json& l = d.settings()[key];
  if (!l.is_array()) l = Json::array();
  while (l.size() < static_cast<std::size_t>(kPorts)) l.push_back(0);
  return l;
}

std::optional<int> intAt(const Json& s, const char* key, int row) {
  if (!s.is_object() || !s.contains(key) || !s[key].is_array()) return std::nullopt;
  const Json& l = s[key];
  if (row < 0 || static_cast<std::size_t>(row) >= l.size() || !l[row].is_number_integer()) return std::nullopt;
  return l[row].get<int>();
}

// Sets element `row` of `key`, or (for all rows) 16 equal elements.
void setList(SxBinaryMatrix& d, const char* key, int row, int value) {
  Json& l = list(d, key);
  if (row == kAllRows) {
    l = Json::array();
    for (int i = 0; i < kPorts; ++i) l.push_back(value);
  } else if (row >= 0 && row < static_cast<int>(l.size())) {
    l[row] = value;
  }
}

QStringList names(const SxBinaryMatrix& d, const char* kind) {
  QStringList out;
  const Json& p = d.ports();
  if (!p.is_object() || !p.contains(kind) || !p[kind].is_object()) return out;
  for (int n = 1; n <= static_cast<int>(p[kind].size()); ++n) {
    const std::string key = std::to_string(n);
    const Json& e = p[kind].contains(key) ? p[kind][key] : Json();
    out << (e.is_object() && e.contains("name") && e["name"].is_string() ? QString::fromStdString(e["name"].get<std::string>())
                                                                        : QString());
  }
  return out;
}

const char* edidKind(int edid) {
  if (edid < 4) return "Default";
  if (edid < 8) return "User";
  return "Output";
}

int edidNumber(int edid) {
  if (edid < 4) return edid + 1;
  if (edid < 8) return edid - 3;
  return edid - 7;
}

QCoro::Task<bool> storeRecord(MatrixPtr device) {
  if (device->isDemo()) co_return true;
  const DeviceItem record = device->item;
  const auto saver = device->recordSaver;
  if (!saver) co_return false;
  co_return co_await saver(record);
}

}  // namespace sx_binary_pages_detail
using namespace sx_binary_pages_detail;

void holdPoll(const MatrixPtr& device) {
  device->pauseTimer = true;
  const std::weak_ptr<SxBinaryMatrix> weak = device;
  preciseSingleShot(device->changeHold, device.get(), [weak] {
    if (const MatrixPtr d = weak.lock()) d->pauseTimer = false;
  });
}

void sendLine(const MatrixPtr& device, const QString& line, const char* path) {
  const HttpBody body(line);
  startDetached(postGeneric(body, device->item.ipaddr, QLatin1String(path)), QStringLiteral("sx matrix post"));
}

void chooseOutputSource(const MatrixPtr& device, int row, int input) {
  holdPoll(device);
  Json& outputs = device->ports()["outputs"];
  if (row == kAllRows) {
    setList(*device, keys::kSource, kAllRows, input - 1);
    for (auto& entry : outputs.items()) {
      Json& out = entry.value();
      if (out.is_object() && out.contains("in")) out["in"] = std::to_string(input);
    }
  } else {
    outputs[std::to_string(row + 1)]["in"] = std::to_string(input);
    // The status follows too, so a poll that keeps it (the demo) keeps the route.
    setList(*device, keys::kSource, row, input - 1);
  }
  device->refresh.increment();
  sendLine(device, QString::fromLatin1(kVideoOut).arg(wirePort(row)).arg(input - 1), paths::kRouting);
}

void switchOutput(const MatrixPtr& device, int row, bool on) {
  holdPoll(device);
  setList(*device, keys::kOnOffOut, row, on ? 1 : 0);
  sendLine(device, QString::fromLatin1(kVideoOnOff).arg(wirePort(row)).arg(on ? 1 : 0), paths::kOutput);
}

std::optional<QString> outputSource(const SxBinaryMatrix& device, int row) {
  const Json& p = device.ports();
  const std::string key = std::to_string(row + 1);
  if (!p.contains("outputs") || !p["outputs"].contains(key)) return std::nullopt;
  const Json& out = p["outputs"][key];
  if (!out.contains("in") || !out["in"].is_string()) return std::nullopt;
  return QString::fromStdString(out["in"].get<std::string>());
}

bool outputOn(const SxBinaryMatrix& device, int row) { return intAt(device.settings(), keys::kOnOffOut, row).value_or(0) != 0; }

QStringList inputNames(const SxBinaryMatrix& device) { return names(device, "inputs"); }
QStringList outputNames(const SxBinaryMatrix& device) { return names(device, "outputs"); }

void switchInput(const MatrixPtr& device, int row, bool on) {
  holdPoll(device);
  setList(*device, keys::kOnOffIn, row, on ? 1 : 0);
  sendLine(device, QString::fromLatin1(kInputOnOff).arg(wirePort(row)).arg(on ? 1 : 0), paths::kVideo);
}

bool inputOn(const SxBinaryMatrix& device, int row) { return intAt(device.settings(), keys::kOnOffIn, row).value_or(0) == 1; }

QCoro::Task<bool> chooseEdid(MatrixPtr device, int row, int edid, QPointer<PageContext> context) {
  holdPoll(device);
  Json& names = device->settings()[keys::kName];
  const Json edids = names.contains(keys::kEdids) ? names[keys::kEdids] : Json::array();
  const Json name = edids.is_array() && static_cast<std::size_t>(edid) < edids.size() ? edids[edid] : Json("");
  Json& current = names[keys::kCurrentEdid];
  if (row == kAllRows) {
    current = Json::array();
    for (int i = 0; i < kPorts; ++i) current.push_back(name);
  } else if (row >= 0) {
    // Only this input takes the name; a list not read yet (or too short)
    // gets empty entries, which is what the other inputs showed.
    if (!current.is_array()) current = Json::array();
    while (current.size() < static_cast<std::size_t>(std::max(kPorts, row + 1))) current.push_back("");
    current[static_cast<std::size_t>(row)] = name;
  }
  device->refresh.increment();
  const HttpBody body(QString::fromLatin1(kEdidLine).arg(wirePort(row)).arg(edid));
  const QString ip = device->item.ipaddr;
  const QString path = QLatin1String(paths::kInput);
  const bool ok = co_await postGeneric(body, ip, path);
  if (isMounted(context)) showNSnackbar(context, QLatin1String(ok ? texts::kCommandSent : texts::kCommandFailed));
  co_return ok;
}

QString edidLabel(const SxBinaryMatrix& device, int edid) {
  const Json& s = device.settings();
  QString name;
  if (s.contains(keys::kName) && s[keys::kName].contains(keys::kEdids)) {
    const Json& l = s[keys::kName][keys::kEdids];
    if (l.is_array() && static_cast<std::size_t>(edid) < l.size() && l[edid].is_string())
      name = QString::fromStdString(l[edid].get<std::string>());
  }
  return QStringLiteral("%1 %2:\n%3").arg(QLatin1String(edidKind(edid))).arg(edidNumber(edid)).arg(name);
}

QString currentEdid(const SxBinaryMatrix& device, int row) {
  const Json& s = device.settings();
  if (!s.contains(keys::kName) || !s[keys::kName].contains(keys::kCurrentEdid)) return QString();
  const Json& l = s[keys::kName][keys::kCurrentEdid];
  if (!l.is_array() || row < 0 || static_cast<std::size_t>(row) >= l.size() || !l[row].is_string()) return QString();
  return QString::fromStdString(l[row].get<std::string>());
}

std::vector<AudioColumn> audioColumns(const Model& model) {
  std::vector<AudioColumn> c{AudioColumn::source, AudioColumn::hdmi, AudioColumn::dec};
  if (model.arcKey) c.push_back(AudioColumn::arc);
  return c;
}

const char* audioColumnTitle(AudioColumn column) {
  switch (column) {
    case AudioColumn::source: return "Dec Source";
    case AudioColumn::hdmi: return "HDMI";
    case AudioColumn::dec: return "Dec";
    case AudioColumn::arc: return "ARC";
  }
  return "";
}

const char* audioKey(const Model& model, AudioColumn column) {
  switch (column) {
    case AudioColumn::source: return model.audioSourceKey;
    case AudioColumn::hdmi: return kHdmiKey;
    case AudioColumn::dec: return kDecKey;
    case AudioColumn::arc: return model.arcKey ? model.arcKey : "";
  }
  return "";
}

void setAudio(const MatrixPtr& device, AudioColumn column, int row, int value) {
  const Model& m = device->model();
  holdPoll(device);
  setList(*device, audioKey(m, column), row, value);
  // Dec and ARC of one output exclude each other where the model has ARC.
  if (m.arcKey && value == 1 && (column == AudioColumn::dec || column == AudioColumn::arc))
    setList(*device, audioKey(m, column == AudioColumn::dec ? AudioColumn::arc : AudioColumn::dec), row, 0);
  const char* word = "";
  switch (column) {
    case AudioColumn::source: word = m.audioSourceCommand; break;
    case AudioColumn::hdmi: word = m.audioHdmiCommand; break;
    case AudioColumn::dec: word = kDecCommand; break;
    case AudioColumn::arc: word = kArcCommand; break;
  }
  device->refresh.increment();
  sendLine(device, QString::fromLatin1(kAudioLine).arg(wirePort(row)) + QLatin1String(word) + QString::number(value),
           paths::kOutput);
}

std::optional<int> audioValue(const SxBinaryMatrix& device, AudioColumn column, int row) {
  return intAt(device.settings(), audioKey(device.model(), column), row);
}

QString audioSourceLabel(const SxBinaryMatrix& device, int value) {
  if (value == kPorts) return QLatin1String(texts::kAuto);
  if (!device.model().sourceLabelsFromInputs) return QStringLiteral("HDMI%1").arg(value + 1);
  const QStringList inputs = inputNames(device);
  return value >= 0 && value < inputs.size() ? inputs[value] : QString();
}

int presetIndex(PresetKind kind, int row) { return kind == PresetKind::device ? row : row + kDevicePresets; }

QString presetName(const SxBinaryMatrix& device, int index) {
  const Json& m = device.modes();
  const std::string key = std::to_string(index + 1);
  if (!m.is_object() || !m.contains(key) || !m[key].is_object() || !m[key].contains("name") || !m[key]["name"].is_string())
    return QString();
  return QString::fromStdString(m[key]["name"].get<std::string>());
}

bool presetHasData(const SxBinaryMatrix& device, int index) {
  const Json& m = device.modes();
  const std::string key = std::to_string(index + 1);
  return m.is_object() && m.contains(key) && m[key].is_object() && m[key].contains("data") && !m[key]["data"].is_null();
}

QCoro::Task<PresetOutcome> onPressedAction(QString action, QPointer<PageContext> context, MatrixPtr device, int index) {
  const std::string key = std::to_string(index + 1);
  if (index < kDevicePresets) {
    showNSnackbar(context, QString::fromLatin1(kPresetMessage).arg(index).arg(action, presetName(*device, index)));
    QString line;
    if (action == QLatin1String(kLoad)) line = QString::fromLatin1(kPresetLine).arg(index).arg(2);
    else if (action == QLatin1String(kSave)) line = QString::fromLatin1(kPresetLine).arg(index).arg(1);
    else if (action == QLatin1String(kClear)) line = QString::fromLatin1(kPresetLine).arg(index).arg(0);
    const HttpBody body(line);
    const QString ip = device->item.ipaddr;
    const QString path = QLatin1String(paths::kPreset);
    co_await postGeneric(body, ip, path);
    device->refresh.setValue(0);
    co_return PresetOutcome::closed;
  }
  showNSnackbar(context, QLatin1String(texts::kManualPreset));
  device->pauseTimer = true;
  PresetOutcome outcome = PresetOutcome::stays;
  Json& m = device->modes();
  if (!m.is_object()) m = Json::object();
  if (action == QLatin1String(kLoad)) {
    const Json data = m.contains(key) && m[key].is_object() && m[key].contains("data") ? m[key]["data"] : Json();
    const bool empty = data.is_null() || (data.is_string() ? data.get<std::string>().empty() : data.empty());
    if (empty) {
      debugLog(QStringLiteral("no data at ") + QString::fromStdString(data.dump()));
    } else {
      try {
        const Json snapshot = data.is_string() ? jsonDecode(QString::fromStdString(data.get<std::string>())) : data;
        if (!snapshot.is_object()) throw std::runtime_error("not a map");
        device->settings() = snapshot;
        device->parsePorts(device->settings());
        debugLog(QStringLiteral("loaded from ") + QString::fromStdString(data.dump()));
        outcome = PresetOutcome::loaded;
      } catch (const std::exception& e) {
        debugLog(QStringLiteral("jsonDecode error: ") + QString::fromUtf8(e.what()));
      }
    }
  } else if (action == QLatin1String(kSave) || action == QLatin1String(kClear)) {
    const bool save = action == QLatin1String(kSave);
    Json& entry = m[key];
    if (!entry.is_object()) entry = Json{{"name", "Preset" + key}};
    entry["data"] = save ? Json(jsonEncode(device->settings()).toStdString()) : Json::object();
    device->item.modenamelist = jsonEncode(m);
    if (save) debugLog(QStringLiteral("saved to ") + QString::fromStdString(entry["data"].dump()));
    co_await storeRecord(device);
  }
  device->pauseTimer = false;
  co_return outcome;
}

QCoro::Task<bool> updatePresetName(MatrixPtr device, int index, QString name, QPointer<PageContext> context) {
  if (name.isEmpty() || name == presetName(*device, index)) co_return false;
  Json& m = device->modes();
  if (!m.is_object()) m = Json::object();
  const std::string key = std::to_string(index + 1);
  if (!m[key].is_object()) m[key] = Json::object();
  m[key]["name"] = name.toStdString();
  device->item.modenamelist = jsonEncode(m);
  // Stored for every address, the demo's too.
  const DeviceItem record = device->item;
  const auto saver = device->recordSaver;
  if (saver) co_await saver(record);
  if (index >= kDevicePresets || !isMounted(context)) co_return true;
  const HttpBody body(QString::fromLatin1(kPresetNameLine).arg(index).arg(name));
  const QString ip = device->item.ipaddr;
  const QString path = QLatin1String(paths::kInput);
  const bool ok = co_await postGeneric(body, ip, path);
  if (ok) {
    // The reported names follow what the device took, so the next poll keeps it.
    Json& reported = device->settings()[keys::kName][keys::kPresetNames];
    if (reported.is_array() && static_cast<std::size_t>(index) < reported.size()) reported[index] = name.toStdString();
  } else if (isMounted(context)) {
    showNSnackbar(context, QLatin1String(texts::kCommandFailed));
  }
  co_return ok;
}

LoadingRun::LoadingRun(MatrixPtr device, QPointer<PageContext> context, std::chrono::milliseconds period,
                       QObject* parent)
    : QObject(parent), m_device(std::move(device)), m_context(std::move(context)), m_timer(new PreciseTimer(this)) {
  m_timer->setInterval(static_cast<int>(period.count()));
  connect(m_timer, &QTimer::timeout, this, [this] { startDetached(tick(), QStringLiteral("loading run")); });
}

LoadingRun::~LoadingRun() { stop(); }

bool LoadingRun::running() const { return m_timer->isActive(); }

void LoadingRun::start() {
  m_device->pauseTimer = true;
  m_timer->start();
}

void LoadingRun::cancel() {
  m_device->delayTimer = true;
  m_device->pauseTimer = false;
  m_device->refresh.setValue(1);
}

void LoadingRun::stop() {
  m_timer->stop();
  m_device->pauseTimer = false;
}

QCoro::Task<void> LoadingRun::tick() {
  QPointer<LoadingRun> self(this);
  const MatrixPtr device = m_device;
  if (device->delayTimer) {
    m_timer->stop();
    device->delayTimer = false;
    device->pauseTimer = false;
    Q_EMIT closeRequested();
    device->refresh.setValue(1);
    co_return;
  }
  if (m_sending) co_return;
  device->pauseTimer = true;
  const std::optional<int> source = intAt(device->settings(), keys::kSource, m_count);
  if (!source) {
    debugLog(QStringLiteral("Error: no source for output %1").arg(m_count));
    co_return;
  }
  m_sending = true;
  const HttpBody body(QString::fromLatin1(kVideoOut).arg(m_count).arg(*source));
  const QString ip = device->item.ipaddr;
  const QString path = QLatin1String(paths::kRouting);
  const bool ok = co_await postGeneric(body, ip, path);
  if (!self) co_return;
  m_sending = false;
  if (!ok) ++m_failed;
  ++m_count;
  Q_EMIT progressed(m_count);
  if (m_count < kPorts) co_return;
  m_timer->stop();
  device->delayTimer = false;
  device->pauseTimer = false;
  device->refresh.increment();
  if (m_failed && isMounted(m_context)) showNSnackbar(m_context, QLatin1String(texts::kCommandFailed));
  Q_EMIT closeRequested();
  device->refresh.setValue(1);
}

}  // namespace brelo::sx_binary
