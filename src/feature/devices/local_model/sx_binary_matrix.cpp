#include "feature/devices/local_model/sx_binary_matrix.h"

#include <algorithm>

#include <QPointer>

#include "common/address_markers.h"
#include "common/app_shell.h"
#include "common/async/precise_timer.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/local_model/local_model.h"
#include "feature/devices/local_model/sx_matrix_names.h"

namespace brelo {

namespace sx_binary {

Json defaultStatus(const Model& model) {
  Json s = Json::object();
  for (const char* key : model.statusKeys) {
    const std::string k = key;
    const bool zero = std::any_of(model.zeroKeys.begin(), model.zeroKeys.end(),
                                  [&](const char* z) { return k == z; });
    // Source lists count the ports from 0; switches start on.
    const bool source = k.find("src") != std::string::npos || k == keys::kSource;
    Json list = Json::array();
    for (int i = 0; i < kPorts; ++i) list.push_back(source ? i : (zero ? 0 : 1));
    s[k] = std::move(list);
  }
  Json names = Json::object();
  Json edids = Json::array();
  for (int n = 0; n < kEdids; ++n) edids.push_back("EDID" + std::to_string(n + 1));
  names[keys::kEdids] = std::move(edids);
  Json current = Json::array();
  Json inputs = Json::array();
  Json outputs = Json::array();
  for (int n = 1; n <= kPorts; ++n) {
    current.push_back("EDID1");
    inputs.push_back("Input" + std::to_string(n));
    outputs.push_back("Output" + std::to_string(n));
  }
  names[keys::kCurrentEdid] = std::move(current);
  names[keys::kInputs] = std::move(inputs);
  names[keys::kOutputs] = std::move(outputs);
  Json presets = Json::array();
  for (int n = 1; n <= kDevicePresets; ++n) presets.push_back("Preset" + std::to_string(n));
  names[keys::kPresetNames] = std::move(presets);
  s[keys::kName] = std::move(names);
  return s;
}

}  // namespace sx_binary

namespace sx_binary_detail {

QString trimmedText(const Json& list, std::size_t k) {
  if (!list.is_array() || k >= list.size() || !list[k].is_string()) return QString();
  return QString::fromStdString(list[k].get<std::string>()).trimmed();
}

}  // namespace sx_binary_detail
using namespace sx_binary_detail;

SxBinaryMatrix::SxBinaryMatrix(const sx_binary::Model& model)
    : SxSentCookieLoginDriver(QLatin1String(model.kindId), SxLoginParams{QStringLiteral("1"), true, QStringLiteral("0")}),
      recordSaver([](DeviceItem record) -> QCoro::Task<bool> {
        co_return co_await DeviceData::updateDevice(record.id, record);
      }),
      m_model(model) {
  inputCount = sx_binary::kPorts;
  outputCount = sx_binary::kPorts;
  presetCount = sx_binary::kPresets;
  settings() = sx_binary::defaultStatus(m_model);
  parsePorts(settings());
}

bool SxBinaryMatrix::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

QStringList SxBinaryMatrix::deniedInput() const { return {QStringLiteral("#")}; }

QCoro::Task<void> SxBinaryMatrix::getAllSettings(DeviceDriver&) {
  QPointer<SxBinaryMatrix> self(this);
  parsePorts(settings());
  if (!isDemo() && m_reader) {
    const StatusReader reader = m_reader;
    const std::optional<Json> read = co_await reader(*this);
    if (!self) co_return;
    if (read && read->is_object()) settings() = *read;
  }
  takePresetNames();
}

// The matrix names presets 1 to 8; the application's 9 to 16 keep theirs.
void SxBinaryMatrix::takePresetNames() {
  const Json& s = settings();
  if (!s.contains(sx_binary::keys::kName) || !s[sx_binary::keys::kName].is_object()) return;
  const Json& names = s[sx_binary::keys::kName];
  if (!names.contains(sx_binary::keys::kPresetNames) || !names[sx_binary::keys::kPresetNames].is_array()) return;
  const Json& list = names[sx_binary::keys::kPresetNames];
  Json& m = modes();
  if (!m.is_object()) return;
  for (std::size_t k = 0; k < list.size() && k < static_cast<std::size_t>(sx_binary::kDevicePresets); ++k) {
    const std::string key = std::to_string(k + 1);
    if (!list[k].is_string() || !m.contains(key) || !m[key].is_object()) continue;
    m[key]["name"] = list[k];
  }
}

Json SxBinaryMatrix::parsePorts(const Json& s) {
  Json& p = ports();
  if (!p.is_object()) p = Json::object();
  for (const char* kind : {"outputs", "inputs"})
    if (!p.contains(kind) || !p[kind].is_object()) p[kind] = Json::object();
  const Json none = Json::object();
  const Json& names = s.is_object() && s.contains(sx_binary::keys::kName) && s[sx_binary::keys::kName].is_object() ? s[sx_binary::keys::kName] : none;
  const Json inputs = names.contains(sx_binary::keys::kInputs) ? names[sx_binary::keys::kInputs] : Json();
  const Json outputs = names.contains(sx_binary::keys::kOutputs) ? names[sx_binary::keys::kOutputs] : Json();
  if (!s.is_object() || !s.contains(sx_binary::keys::kSource) || !s[sx_binary::keys::kSource].is_array()) return p;
  const Json& source = s[sx_binary::keys::kSource];
  for (std::size_t k = 0; k < source.size(); ++k) {
    // A slot that names no input of the matrix routes nothing: the output keeps what it had.
    const std::optional<int> routed = sxRoutedInput(source[k], sx_binary::kPorts);
    if (!routed) continue;
    const int in = *routed;
    const std::string key = std::to_string(k + 1);
    Json& out = p["outputs"][key];
    out["in"] = std::to_string(in + 1);
    out["name"] = trimmedText(outputs, k).toStdString();
    Json& input = p["inputs"][key];
    input["out"] = std::to_string(in);
    input["name"] = trimmedText(inputs, k).toStdString();
  }
  return p;
}

QCoro::Task<bool> SxBinaryMatrix::remoteSetPortNames(Json edited, QPointer<PageContext> context) {
  QPointer<SxBinaryMatrix> self(this);
  struct Rename {
    const char* kind;  // "inputs" / "outputs"
    const char* word;  // the command's port word
    int index;
    QString name;
  };
  std::vector<Rename> renames;
  const Json& names = settings()[sx_binary::keys::kName];
  for (auto [kind, word] : {std::pair{"inputs", "input"}, std::pair{"outputs", "output"}}) {
    const Json reported = names.is_object() && names.contains(kind) ? names[kind] : Json::array();
    for (int i = 0; i < sx_binary::kPorts; ++i) {
      const std::string key = std::to_string(i + 1);
      if (!edited.contains(kind) || !edited[kind].contains(key) || !edited[kind][key].contains("name")) continue;
      const Json& value = edited[kind][key]["name"];
      if (!value.is_string()) continue;
      const QString name = QString::fromStdString(value.get<std::string>());
      if (name == trimmedText(reported, static_cast<std::size_t>(i))) continue;
      renames.push_back({kind, word, i, name});
    }
  }
  if (renames.empty()) co_return true;
  showLoadingOverlay(static_cast<int>(renames.size()) + 1, QLatin1String(sx_binary::texts::kSendingCommand));
  int sent = 0;
  int failed = 0;
  const QString ip = item.ipaddr;
  const std::chrono::milliseconds gap = nameGap;
  for (const Rename& r : renames) {
    const HttpBody body(QStringLiteral("#name %1%2 str=%3").arg(QLatin1String(r.word)).arg(r.index).arg(r.name));
    const QString path = QLatin1String(sx_binary::paths::kInput);
    const bool ok = co_await postGeneric(body, ip, path);
    if (!self) co_return false;
    if (ok) {
      ++sent;
      // The reported names follow only what the device took.
      Json& list = self->settings()[sx_binary::keys::kName][r.kind];
      if (list.is_array() && static_cast<std::size_t>(r.index) < list.size()) list[r.index] = r.name.toStdString();
    } else {
      ++failed;
    }
    co_await preciseSleep(gap);
    if (!self) co_return false;
  }
  closeAllSnackbars();
  if (isMounted(context))
    showNSnackbar(context, QLatin1String(failed ? sx_binary::texts::kCommandFailed : sx_binary::texts::kCommandSent));
  debugLog(QStringLiteral("remoteSetPortNames: %1 sent, %2 failed").arg(sent).arg(failed));
  refresh.increment();
  co_return failed == 0;
}

}  // namespace brelo
