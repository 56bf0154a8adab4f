#include "feature/devices/kx579/device.h"

#include <QDateTime>

#include "common/address_markers.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/local_model/local_model.h"
#include "services/shared_http_service.h"

namespace brelo::kx579 {

namespace device_detail {

Json numbered(const char* prefix, int count, const char* value, bool numberValue = false) {
  Json out = Json::object();
  for (int n = 1; n <= count; ++n)
    out[prefix + std::to_string(n)] = numberValue ? std::string(value) + std::to_string(n) : std::string(value);
  return out;
}

void merge(Json& into, const Json& from) {
  for (const auto& [k, v] : from.items()) into[k] = v;
}

QString textAt(const Json& map, const std::string& key) {
  return map.is_object() && map.contains(key) && !map[key].is_null() ? jsonValueText(map[key]) : QString();
}

QString nameOf(const Json& ports, const char* kind, int n) {
  const std::string k = std::to_string(n);
  if (!ports.is_object() || !ports.contains(kind) || !ports[kind].is_object() || !ports[kind].contains(k)) return {};
  return textAt(ports[kind][k], "name");
}

struct CatalogueRow {
  const char* category;
  int preset;
  const char* title;
  const char* desc;
  const char* io;  // null: none
};

constexpr CatalogueRow kCatalogue[] = {
    {"Matrix", 0, "Matrix 1-2-3-4", "Spreads inputs across all outputs", "0123"},
    {"Matrix", 1, "All > Input 1", "Sets all outputs to Input 1", "0000"},
    {"Matrix", 2, "All > Input 2", "Sets all outputs to Input 2", "1111"},
    {"Matrix", 3, "All > Input 3", "Sets all outputs to Input 3", "2222"},
    {"Matrix", 4, "All > Input 4", "Sets all outputs to Input 4", "3333"},
    {"Video Wall", 5, "2x2", "Standard 2x2 Video Wall", "0000"},
    {"Video Wall", 6, "2x1, 2x1", "2x1 Video Walls displayed vertically, arranged horizontally", "0101"},
    {"Video Wall", 7, "2x1", "2x1 Video Wall displayed vertically, with two other separate outputs", "0x0x"},
    {"Video Wall", 8, "1x2, 1x2", "1x2 Video Walls displayed horizontally, arranged vertically", "0011"},
    {"Video Wall", 9, "1x2", "1x2 Video Wall displayed horizontally, with two other separate outputs", "00xx"},
    {"Video Wall", 10, "1x2, 2x1", "A 1x2 Video Wall in horizontal, and a 2x1 Video Wall in vertical", "0011"},
    {"Video Wall", 11, "3x1", "3x1 Video Wall, with one other separate output", "000x"},
    {"Video Wall", 12, "1x3", "1x3 Video Wall, with one other separate output", "000x"},
    {"Video Wall", 13, "4x1", "4x1 Video Wall displayed vertically", "0000"},
    {"Video Wall", 14, "1x4", "1x4 Video Wall displayed horizontally", "0000"},
    {"Video Wall", 15, "(F) 2x2", "(Flipped) Standard 2x2 Video Wall", "0000"},
    {"Video Wall", 16, "(F) 2x1, 2x1", "(Flipped) 2x1 Video Walls displayed vertically, arranged horizontally", "0101"},
    {"Video Wall", 17, "(F) 2x1", "(Flipped) 2x1 Video Wall displayed vertically, with two other separate outputs",
     "0x0x"},
    {"Video Wall", 18, "(F) 1x2, 1x2", "(Flipped) 1x2 Video Walls displayed horizontally, arranged vertically", "0011"},
    {"Video Wall", 19, "(F) 1x2", "(Flipped) 1x2 Video Wall displayed horizontally, with two other separate outputs",
     "00xx"},
    {"Video Wall", 20, "(F) 1x2, 2x1", "(Flipped) A 1x2 Video Wall in horizontal, and a 2x1 Video Wall in vertical",
     "0011"},
    {"Video Wall", 21, "(F) 3x1", "(Flipped) 3x1 Video Wall, with one other separate output", "000x"},
    {"Video Wall", 22, "(F) 1x3", "(Flipped) 1x3 Video Wall, with one other separate output", "000x"},
    {"Video Wall", 23, "(F) 4x1", "(Flipped) 4x1 Video Wall displayed vertically", "0000"},
    {"Video Wall", 24, "(F) 1x4", "(Flipped) 1x4 Video Wall displayed horizontally", "0000"},
    {"MultiView", 25, "2x2", "Standard 2x2 MultiView", nullptr},
    {"MultiView", 26, "3x2 L", "One large, three small inputs, arranged horizontally", "0123"},
    {"MultiView", 27, "2x3 U", "One large, three small inputs, arranged vertically", "0123"},
    {"MultiView", 28, "4x1", "Four inputs arranged vertically", "0123"},
    {"MultiView", 29, "1x4", "Four inputs arranged horizontally", "0123"},
};

}  // namespace device_detail
using namespace device_detail;

Json defaultSettings() {
  Json video = Json::object();
  for (int n = 1; n <= kPortCount; ++n) video["o" + std::to_string(n)] = std::to_string(n - 1);
  merge(video, numbered("s", kPresetCount, "Preset", true));
  merge(video, numbered("i", kPortCount, "Input", true));
  merge(video, numbered("on", kPortCount, "Output", true));
  merge(video, numbered("x", kPortCount, "0"));
  merge(video, numbered("y", kPortCount, "0"));
  video["mode"] = "1";
  video["out"] = "0000";
  video["in"] = "0000";
  Json audio = numbered("a", kPortCount, "1");
  merge(audio, numbered("d", kPortCount, "30"));
  merge(audio, numbered("n", kPortCount, "Output", true));
  audio["out"] = "0000";
  Json edid = numbered("e", kPortCount, "0");
  edid["de1"] = "2160P30 444 LPCM2.0";
  edid["de2"] = "1080P60 444 LPCM2.0";
  edid["de3"] = "2160P60 444 LPCM2.0";
  edid["ue1"] = "2160P30 444 LPCM2.0";
  merge(edid, numbered("ie", kPortCount, "2160P30 444 LPCM2.0"));
  merge(edid, numbered("n", kPortCount, "Input", true));
  edid["in"] = "0000";
  // Carried with the settings only; never read from the device.
  const Json network = Json{{"ver", "1.0"},          {"mac", "46:58:4E:D5:CC:34"}, {"ip", "192.168.1.168"},
                            {"gw", "192.168.1.1"},   {"sub", "255.255.255.0"},      {"hdcp", "0"}};
  Json s = Json::object();
  s[paths::kVideo] = std::move(video);
  s[paths::kAudio] = std::move(audio);
  s[paths::kEdid] = std::move(edid);
  s[paths::kNetwork] = network;
  s["all"] = Json::array();
  s["commands"] = Json{{"mode", Json{{"syntax", "#mode:%d"}, {"range", Json::array({0, 29})}}}};
  return s;
}

Json defaultPorts() {
  Json outputs = Json::object();
  Json inputs = Json::object();
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    outputs[k] = Json{{"name", "Output" + k}, {"in", std::to_string(n - 1)}};
  }
  for (int n = 1; n <= kPortCount; ++n) inputs[std::to_string(n)] = Json{{"name", "Input" + std::to_string(n)}};
  Json p = Json::object();
  p["outputs"] = std::move(outputs);
  p["inputs"] = std::move(inputs);
  return p;
}

Json defaultModes() {
  Json modes = Json::object();
  for (int n = 1; n <= kPresetCount; ++n)
    modes[std::to_string(n)] = Json{{"val", n}, {"name", "Preset" + std::to_string(n)}, {"data", Json::object()}};
  return modes;
}

Json presetCatalog() {
  Json c = Json::object();
  for (const char* category : kCategories) c[category] = Json::object();
  for (const CatalogueRow& row : kCatalogue) {
    const std::string k = std::to_string(row.preset);
    Json entry = Json{{"title", row.title}, {"desc", row.desc}, {"preset", k}};
    if (row.io) entry["i/o"] = row.io;
    c[row.category][k] = std::move(entry);
  }
  return c;
}

Device::Device()
    : SxSentCookieLoginDriver(QStringLiteral("579"), SxLoginParams{QStringLiteral("0"), false, QStringLiteral("6")}) {
  inputCount = kPortCount;
  outputCount = kPortCount;
  presetCount = kPresetCount;
  settings() = defaultSettings();
  ports() = defaultPorts();
  modes() = defaultModes();
}

bool Device::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

// "#" starts the next command line on the device.
QStringList Device::deniedInput() const { return {QStringLiteral("#")}; }

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  // The demo logs in without the Sx form, so it holds no cookie.
  if (isDemo()) co_return ConnResult::success;
  co_return co_await SxSentCookieLoginDriver::login(record);
}

QString Device::statusValue(const char* key) const {
  const Json& s = settings();
  return s.is_object() && s.contains(paths::kVideo) ? textAt(s[paths::kVideo], key) : QString();
}

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) {
  if (isDemo()) {
    refresh.increment();
    co_return;
  }
  QPointer<Device> self(this);
  // Settings kept without an EDID entry would fail every pass on it; such a
  // map gets the entry, read once by this pass.
  if (!settings().contains(paths::kEdid)) settings()[paths::kEdid] = nullptr;
  QStringList pages{QLatin1String(paths::kVideo), QLatin1String(paths::kAudio)};
  if (settings()[paths::kEdid].is_null()) pages << QLatin1String(paths::kEdid);
  const auto gap = std::chrono::milliseconds(passGap.count() / pages.size());
  const QString address = item.ipaddr;
  HttpOptions options;
  options.headers = HttpRequestHeaders{{QStringLiteral("Cookie"), cookie},
                                       {QStringLiteral("User-Agent"), QLatin1String(kUserAgent)}};
  QString failure;
  for (const QString& page : pages) {
    try {
      const QString url = QStringLiteral("http://") + address + QLatin1Char('/') + page +
                          QString::number(QDateTime::currentMSecsSinceEpoch() * 1000);
      const HttpResponse response = co_await SharedHttpService::get(url, options);
      if (!self) co_return;
      if (response.statusCode == 200) {
        const std::string key = page.toStdString();
        if (!settings().contains(key)) throw std::runtime_error("no settings entry for " + key);
        settings()[key] = extractKeyValuePairs(response.text);
      }
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    if (!failure.isEmpty()) break;
    co_await preciseSleep(gap);
    if (!self) co_return;
  }
  if (!failure.isEmpty()) {
    debugLog(QStringLiteral("getAllSettings: ") + failure);
    refresh.setValue(-1);
  }
}

Json Device::parsePorts(const Json& s) {
  Json& p = ports();
  if (!p.contains("outputs") || !p["outputs"].is_object()) p["outputs"] = Json::object();
  const Json video = s.is_object() && s.contains(paths::kVideo) ? s[paths::kVideo] : Json::object();
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string o = "o" + std::to_string(n);
    p["outputs"][std::to_string(n)]["in"] = video.is_object() && video.contains(o) ? video[o] : Json();
  }
  return p;
}

Json Device::parsePresets(const Json& s) {
  const Json video = s.is_object() && s.contains(paths::kVideo) ? s[paths::kVideo] : Json::object();
  Json m = Json::object();
  for (int n = 1; n <= kPresetCount; ++n) {
    const std::string k = "s" + std::to_string(n);
    m[std::to_string(n)] =
        Json{{"val", n}, {"name", video.is_object() && video.contains(k) ? video[k] : Json()}, {"data", Json::object()}};
  }
  return m;
}

Json& Device::parseSettings(const Json& p) {
  Json& video = settings()[paths::kVideo];
  if (!video.is_object()) video = Json::object();
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    video["i" + k] = nameOf(p, "inputs", n);
    video["on" + k] = nameOf(p, "outputs", n);
    const bool has = p.contains("outputs") && p["outputs"].contains(k) && p["outputs"][k].is_object() &&
                     p["outputs"][k].contains("in");
    video["o" + k] = has ? p["outputs"][k]["in"] : Json();
  }
  return settings();
}

QCoro::Task<bool> Device::sendLines(QString body) {
  const QString c = cookie;
  const std::optional<QString> address = item.ipaddr;
  const QString path = QLatin1String(paths::kCommand);
  const HttpBody data(body);
  co_return co_await postWithCookie(c, address, path, data, kWriteAttempts);
}

QCoro::Task<bool> Device::sendRenames(QString body) {
  QPointer<Device> self(this);
  bool ok = false;
  try {
    ok = co_await sendLines(body);
  } catch (const std::exception& e) {
    debugLog(QString::fromUtf8(e.what()));
  }
  if (!self) co_return ok;
  refresh.increment();
  pauseTimer = false;
  co_return ok;
}

QCoro::Task<bool> Device::remoteSetPortNames(Json newPorts, QPointer<PageContext>) {
  const QString address = item.ipaddr;
  debugLog(QStringLiteral("remoteSetPortNames, ") + address);
  debugLog(QStringLiteral("apply from ports, ") + address);
  refresh.setValue(0);
  pauseTimer = true;
  QString body;
  for (int n = 1; n <= kPortCount; ++n) {
    const QString name = nameOf(newPorts, "inputs", n);
    if (name != statusValue(("i" + std::to_string(n)).c_str()))
      body += QLatin1String(lines::kPortIn) + QString::number(n) + QLatin1String(lines::kName) + name;
  }
  for (int n = 1; n <= kPortCount; ++n) {
    const QString name = nameOf(newPorts, "outputs", n);
    if (name != statusValue(("on" + std::to_string(n)).c_str()))
      body += QLatin1String(lines::kPortOut) + QString::number(n + kOutputRenameOffset) + QLatin1String(lines::kName) +
              name;
  }
  co_return co_await sendRenames(body);
}

QCoro::Task<bool> Device::remoteSetPresetNames(Json newModes, QPointer<PageContext> context) {
  QPointer<Device> self(this);
  const QString address = item.ipaddr;
  debugLog(QStringLiteral("remoteSetPresetNames, ") + address);
  debugLog(QStringLiteral("apply from modes, ") + address);
  refresh.setValue(0);
  pauseTimer = true;
  QString body;
  for (int n = 1; n <= kPresetCount; ++n) {
    const std::string k = std::to_string(n);
    const QString name = newModes.is_object() && newModes.contains(k) ? textAt(newModes[k], "name") : QString();
    if (name != statusValue(("s" + k).c_str()))
      body += QLatin1String(lines::kPreset) + QString::number(n) + QLatin1String(lines::kName) + name;
  }
  const bool ok = co_await sendRenames(body);
  // The cache follows the application's names only once the device took them.
  if (self && ok && isMounted(context)) parseSettings(ports());
  co_return ok;
}

void Device::onPressedLoadMode(int chooseId, QString ipaddr) {
  if (isDemo()) {
    debugLog(QStringLiteral("demo mode load"));
    debugLog(QStringLiteral("command1%1 command2").arg(chooseId + 1));
    return;
  }
  refresh.setValue(0);
  pauseTimer = true;
  const QString body = QLatin1String(lines::kPreset) + QString::number(chooseId + 1) + QLatin1String(lines::kRecall);
  const std::optional<QString> address = ipaddr;
  startDetached(postWithCookie(cookie, address, QLatin1String(paths::kCommand), HttpBody(body), kWriteAttempts),
                QStringLiteral("KX579 preset load"));
  pauseTimer = false;
}

void Device::onPressedSaveMode(int chooseId) {
  if (isDemo()) {
    debugLog(QStringLiteral("demo mode save"));
    debugLog(QStringLiteral("command1%1 command2").arg(chooseId + 1));
    return;
  }
  refresh.setValue(0);
  pauseTimer = true;
  const QString body = QLatin1String(lines::kPreset) + QString::number(chooseId + 1) + QLatin1String(lines::kStore);
  const std::optional<QString> address = item.ipaddr;
  startDetached(postWithCookie(cookie, address, QLatin1String(paths::kCommand), HttpBody(body), kWriteAttempts),
                QStringLiteral("KX579 preset save"));
  pauseTimer = false;
}

}  // namespace brelo::kx579
