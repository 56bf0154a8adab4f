#include "feature/devices/kx990/device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "common/address_markers.h"
#include "common/app_shell.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/json_same.h"
#include "common/port_map_controls.h"
#include "common/symbols.h"
#include "data/device_data.h"
#include "data/device_item.h"
#include "feature/devices/kx990/catalogue.h"
#include "services/shared_http_service.h"

namespace brelo::kx990 {

namespace device_detail {

constexpr const char* kFormType = "application/x-www-form-urlencoded";
// A model sized by its page variables stays within what the commands can name.
constexpr int kMaxPorts = 256;

// One GET of the status read: the answer, or the error that ended it.
struct Fetch {
  std::optional<HttpResponse> response;
  QString error;
};

QCoro::Task<Fetch> fetch(QString url, HttpOptions options) {
  Fetch out;
  try {
    HttpResponse response = co_await SharedHttpService::get(url, options);
    if (response.statusCode < 200 || response.statusCode >= 300) {
      out.error = QStringLiteral("status %1 for %2").arg(response.statusCode).arg(url);
    } else {
      out.response = std::move(response);
    }
  } catch (const std::exception& e) {
    out.error = QString::fromUtf8(e.what());
  }
  co_return out;
}

Json noRouting(int count) { return Json(std::vector<int>(static_cast<size_t>(std::max(count, 0)), kNoSource)); }

// The text of a map entry, or none when the map lacks it (or it is null).
std::optional<QString> textOf(const Json& map, const char* key) {
  if (!map.is_object() || !map.contains(key) || map[key].is_null()) return std::nullopt;
  return jsonValueText(map[key]);
}

// As textOf, as UTF-8, with `fallback` when the map lacks the entry.
std::string textOf(const Json& map, const char* key, const std::string& fallback) {
  if (!map.is_object()) return fallback;
  const auto found = map.find(key);
  if (found == map.end() || found->is_null()) return fallback;
  if (found->is_string()) return found->get_ref<const std::string&>();
  return jsonValueText(*found).toStdString();
}

// map[key] = text, written into the string it holds when it holds one (no new string each read).
void setText(Json& map, const char* key, const std::string& text) {
  Json& slot = map[key];
  if (slot.is_string()) slot.get_ref<std::string&>() = text;
  else slot = text;
}

// The member `key` of a map, found at `position` when it sits there (the usual order) without
// searching; added at the end when the map lacks it.
Json& memberAt(Json& map, size_t position, const std::string& key) {
  auto& members = static_cast<Json::object_t::Container&>(map.get_ref<Json::object_t&>());
  if (position < members.size() && members[position].first == key) return members[position].second;
  return map[key];
}

QString withoutLeadingZeros(QString text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char('0')) ++i;
  text = text.mid(i);
  return text.isEmpty() ? QStringLiteral("0") : text;
}

void ensureList(Json& map, const char* key) {
  if (!map.contains(key) || !map[key].is_array()) map[key] = Json::array();
}

// The caption map with all three lists, and a routing list.
void ensureStatusShape(Json& settings) {
  if (!settings.contains(paths::kCaption) || !settings[paths::kCaption].is_object())
    settings[paths::kCaption] = Json::object();
  Json& caption = settings[paths::kCaption];
  ensureList(caption, keys::kScenes);
  ensureList(caption, keys::kInputs);
  ensureList(caption, keys::kOutputs);
  if (!settings.contains(paths::kRouting)) settings[paths::kRouting] = Json::array();
}

int intOr(const Json& map, const char* key, int fallback) {
  if (!map.is_object() || !map.contains(key) || !map[key].is_number_integer()) return fallback;
  return map[key].get<int>();
}

// Null, and the floats that encode as null.
bool encodesAsNull(const Json& v) { return v.is_null() || (v.is_number_float() && !std::isfinite(v.get<double>())); }

// True when both encode to the same text (the text, not the value, is what the record keeps):
// integers of either sign type alike, floats bit for bit, and what encodes as null alike.
bool encodesAlike(const Json& a, const Json& b) {
  if (encodesAsNull(a) || encodesAsNull(b)) return encodesAsNull(a) && encodesAsNull(b);
  if (a.is_number_float() || b.is_number_float()) {
    if (!a.is_number_float() || !b.is_number_float()) return false;
    const double x = a.get<double>();
    const double y = b.get<double>();
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  if (a.is_number_integer() && b.is_number_integer()) return a == b;
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    const auto& x = a.get_ref<const Json::object_t&>();
    const auto& y = b.get_ref<const Json::object_t&>();
    if (x.size() != y.size()) return false;
    for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
      if (i->first != j->first || !encodesAlike(i->second, j->second)) return false;
    return true;
  }
  if (a.is_array()) {
    const auto& x = a.get_ref<const Json::array_t&>();
    const auto& y = b.get_ref<const Json::array_t&>();
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
      if (!encodesAlike(x[i], y[i])) return false;
    return true;
  }
  return a == b;
}

}  // namespace device_detail
using namespace device_detail;

Json defaultSettings() {
  Json s = Json::object();
  // The key is no secret of ours: the device sends it with its login page.
  s[paths::kLogin] = Json{{keys::kPort, kDefaultPorts}, {"mx_host", "192.168.0.80"}, {keys::kKey, ""}, {"mx_login", 1}};
  s[paths::kScenes] = Json::array();
  s[paths::kRouting] = Json::array();
  s[paths::kCaption] = Json{{keys::kScenes, Json::array()}, {keys::kInputs, Json::array()}, {keys::kOutputs, Json::array()}};
  s[keys::kSettings] = Json{{keys::kLastViewed, 0}, {keys::kMaxInputsPerPage, 15}};
  return s;
}

Json defaultPorts() {
  Json outputs = Json::object();
  Json inputs = Json::object();
  for (int n = 1; n <= 4; ++n) {
    const QString key = QString::number(n);
    outputs[key.toStdString()] =
        Json{{"position", key}, {"name", QStringLiteral("Output%1").arg(n)}, {"in", key}, {"show", true}};
    inputs[key.toStdString()] =
        Json{{"position", key}, {"name", QStringLiteral("Input%1").arg(n)}, {"out", Json::array({key})}, {"show", true}};
  }
  return Json{{keys::kOutputs, std::move(outputs)}, {keys::kInputs, std::move(inputs)}};
}

std::optional<ModelSize> modelSize(const QString& kxId) {
  if (kxId == QLatin1String("990")) return ModelSize{18, 18, 36};
  if (kxId == QLatin1String("209")) return ModelSize{36, 36, 72};
  if (kxId == QLatin1String("939")) return ModelSize{80, 80, 160};
  return std::nullopt;
}

Device::Device()
    : recordSaver([](DeviceItem record) -> QCoro::Task<bool> {
        co_return co_await DeviceData::updateDevice(record.id, record);
      }) {
  presetCount = kPresetCount;
  settings() = defaultSettings();
  ports() = defaultPorts();
  modes() = Json::object();
}

const Json& Device::commands() const { return commandCatalogue(); }

bool Device::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

QStringList Device::deniedInput() const {
  QStringList list = symbols();
  list.removeAll(QStringLiteral("_"));
  return list;
}

Json& Device::routing() {
  Json& s = settings();
  if (!s.contains(paths::kRouting) || !s[paths::kRouting].is_array()) s[paths::kRouting] = noRouting(totalPorts);
  return s[paths::kRouting];
}

QString Device::presetName(int n) const {
  const Json& m = modes();
  const std::string key = std::to_string(n);
  if (!m.is_object() || !m.contains(key)) return {};
  return textOf(m[key], "name").value_or(QString());
}

// --- login ---

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  QPointer<Device> self(this);
  const bool demo = record.ipaddr == QLatin1String(kDemoAddress);
  HttpOptions options;
  options.contentType = QString::fromLatin1(kFormType);
  options.withCredentials = true;
  options.followRedirects = false;  // the 302 itself says the login worked
  const QString body = QStringLiteral("username=") + formEncode(record.usernameOrEmpty()) + QStringLiteral("&password=") +
                       formEncode(record.passwordOrEmpty());
  std::optional<ConnResult> result;
  try {
    // Named: no temporaries inside co_await.
    const QString url = QStringLiteral("http://") + record.ipaddr + QStringLiteral("/") + QLatin1String(paths::kLogin);
    const HttpBody payload(body);
    const HttpResponse response = co_await SharedHttpService::post(url, payload, options);
    if (self) {
      Json variables = parseLoginPageVariables(response.text);
      Json shown = variables;
      if (shown.contains(keys::kKey)) shown.erase(keys::kKey);
      debugLog(QStringLiteral("login page variables: ") + jsonEncode(shown));
      settings()[paths::kLogin] = std::move(variables);
      if (response.statusCode == 302) {
        QStringList cookies;
        for (const auto& [name, value] : response.headers)
          if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
            for (const QByteArray& one : value.split('\n')) {  // the client joins repeated headers by line
              const qsizetype end = one.indexOf(';');
              cookies << QString::fromLatin1(end < 0 ? one : one.left(end)).trimmed();
            }
        cookie = cookies.join(QStringLiteral("; "));
        result = ConnResult::success;
      } else {
        result = ConnResult::nameOrPassError;
      }
    }
  } catch (const std::exception& e) {
    debugLog(QLatin1String(texts::kLoginException) + QString::fromUtf8(e.what()));
  }
  if (result) co_return *result;
  co_return demo ? ConnResult::success : ConnResult::failed;
}

// --- sizes ---

void Device::init(const DeviceItem& record) {
  const Json& login = settings().contains(paths::kLogin) ? settings()[paths::kLogin] : Json();
  int portCount = std::clamp(intOr(login, keys::kPort, kDefaultPorts), 0, kMaxPorts);
  int sceneCount = std::clamp(intOr(login, keys::kScene, kDefaultScenes), 0, kPresetCount);
  if (const std::optional<ModelSize> size = modelSize(record.kxId)) {
    inputCount = size->inputs;
    outputCount = size->outputs;
    totalPorts = size->totalPorts;
    presetCount = kPresetCount;
    portCount = size->inputs;
    sceneCount = kDefaultScenes;
  }
  Json& s = settings();
  Json scenes = Json::array();
  for (int i = 0; i < sceneCount; ++i) scenes.push_back(Json(std::vector<int>(static_cast<size_t>(portCount), 0)));
  s[paths::kScenes] = std::move(scenes);
  s[paths::kRouting] = noRouting(portCount);
  Json caption = Json::object();
  Json sceneEntries = Json::array();
  for (int n = 1; n <= sceneCount; ++n) sceneEntries.push_back(driverCaptionEntry(n, QString::number(n)));
  Json inputs = Json::array();
  Json outputs = Json::array();
  for (int n = 1; n <= portCount; ++n) {
    inputs.push_back(driverCaptionEntry(n, QString::number(n)));
    outputs.push_back(driverCaptionEntry(n, QString::number(n)));
  }
  caption[keys::kScenes] = std::move(sceneEntries);
  caption[keys::kInputs] = std::move(inputs);
  caption[keys::kOutputs] = std::move(outputs);
  s[paths::kCaption] = std::move(caption);
  if (record.portnamelist.isEmpty()) {
    parsePortsIn(s);
  } else {
    try {
      Json stored = jsonDecode(record.portnamelist);
      if (stored.is_object()) ports() = std::move(stored);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("init (portnamelist): ") + QString::fromUtf8(e.what()));
      parsePortsIn(s);
    }
  }
  addOrUpdateShowProperty(ports());
}

// --- status ---

// A processor answers most polls with the very text of the poll before. A
// read writes only the caption's three lists and the routing of `settings`
// (from the answers), and the fields it derives from them in `ports` and
// `modes`; everything else it keeps. So when the answers are those of the last
// full read and what it wrote is still there as it wrote it, parsing and
// merging again would change nothing, and the read only hands out the state.
// A local edit of anything the read writes takes the full path, so the device
// still replaces it at the next poll. A map whose write count has not moved
// since the read noted it cannot hold an edit and is not compared.
struct Device::LastRead {
  QString caption;
  QString routing;
  Json scenes;
  Json inputs;
  Json outputs;
  Json routingList;
  Json ports;
  Json modes;
  int inputCount = 0;
  int outputCount = 0;
  int totalPorts = 0;
  WriteCounts writes;

  static bool sameMember(const Json& map, const char* key, const Json& value) {
    if (!map.is_object()) return false;
    const auto found = map.find(key);
    return found != map.end() && sameJson(*found, value);
  }
  bool answersMatch(const HttpResponse& captionAnswer, const HttpResponse& routingAnswer) const {
    return captionAnswer.text == caption && routingAnswer.text == routing;
  }
  bool settingsMatch(const Json& s) const {
    if (!s.is_object() || !sameMember(s, paths::kRouting, routingList)) return false;
    const auto caption = s.find(paths::kCaption);
    return caption != s.end() && sameMember(*caption, keys::kScenes, scenes) &&
           sameMember(*caption, keys::kInputs, inputs) && sameMember(*caption, keys::kOutputs, outputs);
  }
  // True when the state is as this read left it; the maps found unchanged by
  // comparing are noted at their present counts.
  bool stateMatches(const Device& d) {
    if (d.inputCount != inputCount || d.outputCount != outputCount || d.totalPorts != totalPorts) return false;
    const WriteCounts now = d.writeCounts();
    if (now.settings != writes.settings && !settingsMatch(d.settings())) return false;
    if (now.ports != writes.ports && !sameJson(d.ports(), ports)) return false;
    if (now.modes != writes.modes && !sameJson(d.modes(), modes)) return false;
    writes = now;
    return true;
  }
};

// The refresh timer's poll has no use for the answer: it is spared the copy.
QCoro::Task<void> Device::getAllSettings(DeviceDriver&) { co_await read(false); }

QCoro::Task<Json> Device::readAllSettings() { return read(true); }

QCoro::Task<Json> Device::read(bool answer) {
  // Read-only access here does not count as a write.
  const Device& state = *this;
  if (isDemo()) co_return answer ? Json(state.settings()) : Json();
  QPointer<Device> self(this);
  HttpOptions options;
  if (!cookie.isEmpty()) options.headers = HttpRequestHeaders{{QStringLiteral("Cookie"), cookie}};
  const QString base = QStringLiteral("http://") + item.ipaddr + QLatin1Char('/');
  const QString captionUrl = base + QLatin1String(paths::kCaption);
  const QString routingUrl = base + QLatin1String(paths::kRouting);
  // Both in flight together; each catches its own failure, so both are awaited.
  QCoro::Task<Fetch> captionRead = fetch(captionUrl, options);
  QCoro::Task<Fetch> routingRead = fetch(routingUrl, options);
  const Fetch captionAnswer = co_await std::move(captionRead);
  const Fetch routingAnswer = co_await std::move(routingRead);
  if (!self) co_return Json();
  const bool answered = captionAnswer.response && routingAnswer.response;
  if (answered && m_lastRead && m_lastRead->answersMatch(*captionAnswer.response, *routingAnswer.response) &&
      m_lastRead->stateMatches(*this))
    co_return answer ? Json(state.settings()) : Json();
  m_lastRead.reset();
  // Taken once the answers are in, so what changed while they were awaited
  // (a preset saved, a name written) is not put back by this read.
  Json copy = settings();
  if (!copy.is_object()) copy = Json::object();
  ensureStatusShape(copy);

  QString failure = !captionAnswer.response ? captionAnswer.error : routingAnswer.error;
  Json routingValue = Json::array();
  if (failure.isEmpty()) {
    try {
      routingValue = jsonDecode(routingAnswer.response->text);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Failed to decode ") + QLatin1String(paths::kRouting) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()));
      routingValue = Json::array();
    }
    // Anything but a list is no routing: the read keeps what it had.
    if (!routingValue.is_array()) failure = QStringLiteral("routing answer is not a list");
  }
  if (failure.isEmpty()) {
    // The copy's three lists are rewritten in place (ensureStatusShape made the caption a map).
    parseCaptionPageInto(captionAnswer.response->text, copy[paths::kCaption]);
    copy[paths::kRouting] = std::move(routingValue);
  } else {
    debugLog(QLatin1String(texts::kReadException) + failure);
  }
  ensureStatusShape(copy);
  parsePortsIn(copy);
  parsePresets(copy);
  const bool changed = !encodesAlike(copy, settings());
  if (changed) settings() = copy;
  if (failure.isEmpty()) {
    auto last = std::make_shared<LastRead>();
    last->caption = captionAnswer.response->text;
    last->routing = routingAnswer.response->text;
    const Json& caption = settings()[paths::kCaption];
    last->scenes = caption[keys::kScenes];
    last->inputs = caption[keys::kInputs];
    last->outputs = caption[keys::kOutputs];
    last->routingList = settings()[paths::kRouting];
    last->ports = ports();
    last->modes = modes();
    last->inputCount = inputCount;
    last->outputCount = outputCount;
    last->totalPorts = totalPorts;
    m_lastRead = std::move(last);
  }
  if (changed) {
    item.portnamelist = jsonEncode(state.ports());
    item.modenamelist = jsonEncode(state.modes());
  }
  // Past this read's last write; what the record save lets happen counts.
  if (m_lastRead) m_lastRead->writes = writeCounts();
  if (changed) {
    if (recordSaver) {
      const DeviceItem record = item;
      co_await recordSaver(record);
    }
  }
  co_return copy;
}

Json Device::parsePorts(const Json& source) {
  if (&source == &settings()) return parsePortsIn(settings());
  Json copy = source;
  return parsePortsIn(copy);
}

Json& Device::parsePortsIn(Json& s) {
  if (!s.is_object()) return ports();
  if (!s.contains(paths::kRouting)) s[paths::kRouting] = noRouting(totalPorts);
  if (!s.contains(paths::kCaption) || !s[paths::kCaption].is_object()) s[paths::kCaption] = Json::object();
  Json& caption = s[paths::kCaption];
  ensureList(caption, keys::kInputs);
  ensureList(caption, keys::kOutputs);
  const Json& list = s[paths::kRouting];
  const size_t routed = list.is_array() ? list.size() : 0;
  std::vector<std::optional<int>> sources(routed);
  std::map<int, std::vector<size_t>> fed;
  for (size_t k = 0; k < routed; ++k) {
    sources[k] = routingSource(list[k]);
    if (sources[k]) fed[*sources[k]].push_back(k);
  }
  Json& p = ports();
  if (!p.is_object()) p = Json::object();
  if (!p.contains(keys::kOutputs) || !p[keys::kOutputs].is_object()) p[keys::kOutputs] = Json::object();
  if (!p.contains(keys::kInputs) || !p[keys::kInputs].is_object()) p[keys::kInputs] = Json::object();

  Json& captionOutputs = caption[keys::kOutputs];
  Json& outputs = p[keys::kOutputs];
  for (int i = 0; i < outputCount; ++i) {
    const std::string n = std::to_string(i + 1);
    const std::optional<int> source = static_cast<size_t>(i) < routed ? sources[static_cast<size_t>(i)] : std::nullopt;
    const std::string in = source ? std::to_string(*source + 1) : std::string(kNoSourceText);
    while (captionOutputs.size() <= static_cast<size_t>(i))
      captionOutputs.push_back(Json{{"position", n}, {"name", "Output " + n}, {"in", in}});
    Json& entry = memberAt(outputs, static_cast<size_t>(i), n);
    if (!entry.is_object()) entry = Json::object();
    setText(entry, "position", n);
    setText(entry, "name", textOf(captionOutputs[static_cast<size_t>(i)], "value", n));
    setText(entry, "in", in);
  }
  Json& captionInputs = caption[keys::kInputs];
  Json& inputs = p[keys::kInputs];
  for (int a = 0; a < inputCount; ++a) {
    const std::string n = std::to_string(a + 1);
    Json out = Json::array();
    if (auto it = fed.find(a); it != fed.end())
      for (size_t k : it->second) out.push_back(std::to_string(k + 1));
    while (captionInputs.size() <= static_cast<size_t>(a))
      captionInputs.push_back(Json{{"position", n}, {"name", "Input " + n}});
    Json& entry = memberAt(inputs, static_cast<size_t>(a), n);
    if (!entry.is_object()) entry = Json::object();
    setText(entry, "position", n);
    setText(entry, "name", textOf(captionInputs[static_cast<size_t>(a)], "value", n));
    Json& outList = entry["out"];
    if (outList != out) outList = std::move(out);
  }
  return p;
}

Json Device::parsePresets(const Json& s) {
  Json& m = modes();
  if (!m.is_object()) m = Json::object();
  if (!s.is_object() || !s.contains(paths::kCaption) || !s[paths::kCaption].is_object()) return m;
  const Json& caption = s[paths::kCaption];
  if (!caption.contains(keys::kScenes) || !caption[keys::kScenes].is_array()) return m;
  const Json& scenes = caption[keys::kScenes];
  for (size_t i = 0; i < scenes.size(); ++i) {
    Json preset = Json::object();
    preset["name"] = textOf(scenes[i], "value", std::string());
    memberAt(m, i, std::to_string(i + 1)) = std::move(preset);
  }
  return m;
}

Json& Device::parseSettings() {
  Json& s = settings();
  if (!s.is_object()) s = Json::object();
  if (!s.contains(paths::kCaption) || !s[paths::kCaption].is_object()) s[paths::kCaption] = Json::object();
  Json& caption = s[paths::kCaption];
  Json& p = ports();
  if (!p.is_object()) p = Json::object();
  struct Kind {
    const char* key;
    const char* label;
    int count;
  };
  for (const Kind& kind : {Kind{keys::kInputs, "Input", inputCount}, Kind{keys::kOutputs, "Output", outputCount}}) {
    ensureList(caption, kind.key);
    if (!p.contains(kind.key) || !p[kind.key].is_object()) p[kind.key] = Json::object();
    Json& list = caption[kind.key];
    Json& portsOfKind = p[kind.key];
    for (int j = 0; j < kind.count; ++j) {
      const int n = j + 1;
      if (list.size() <= static_cast<size_t>(j))
        list.push_back(driverCaptionEntry(n, QLatin1String(kind.label) + QLatin1Char(' ') + QString::number(n)));
      Json& entry = list[static_cast<size_t>(j)];
      if (!entry.is_object()) continue;
      const QString indexText = withoutLeadingZeros(
          textOf(entry, "index").value_or(textOf(entry, "position").value_or(textOf(entry, "id").value_or(QString::number(n)))));
      const QString positionText = withoutLeadingZeros(textOf(entry, "position").value_or(indexText));
      const std::string key = indexText.toStdString();
      const bool missing = !portsOfKind.contains(key) || (portsOfKind[key].is_number() && portsOfKind[key] == -1);
      if (missing) {
        portsOfKind[key] = Json{{"position", positionText},
                                {"index", indexText},
                                {"name", textOf(entry, "name").value_or(textOf(entry, "value").value_or(indexText))},
                                {"show", true}};
      }
      entry["value"] = textOf(portsOfKind[key], "name").value_or(textOf(entry, "value").value_or(QString()));
      entry["index"] = indexText;
      entry["position"] = positionText;
    }
  }
  ensureList(caption, keys::kScenes);
  const Json& m = modes();
  for (Json& entry : caption[keys::kScenes]) {
    if (!entry.is_object()) continue;
    bool ok = false;
    const int index = textOf(entry, "index").value_or(QString()).toInt(&ok);
    if (!ok) continue;
    const std::string key = std::to_string(index);
    if (m.is_object() && m.contains(key))
      if (const std::optional<QString> name = textOf(m[key], "name")) entry["value"] = *name;
  }
  return s;
}

// --- writes ---

QCoro::Task<bool> Device::postRequest(QString body, QString address) {
  bool ok = false;
  try {
    const QString url = QStringLiteral("http://") + address + QLatin1Char('/') + QLatin1String(paths::kCaption);
    const HttpBody payload(body);
    const HttpOptions options = SharedHttpService::createOptions(QString::fromLatin1(kFormType));
    const HttpResponse response = co_await SharedHttpService::post(url, payload, options);
    ok = response.statusCode == 200;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("postRequest: ") + QString::fromUtf8(e.what()));
  }
  co_return ok;
}

QCoro::Task<bool> Device::getRequest(QString address, QString path) {
  bool ok = false;
  try {
    const QString url = QStringLiteral("http://") + address + QLatin1Char('/') + path;
    const HttpOptions options = SharedHttpService::createOptions(
        std::nullopt, HttpRequestHeaders{{QStringLiteral("Content-Type"), QString::fromLatin1(kFormType)}});
    const HttpResponse response = co_await SharedHttpService::get(url, options);
    ok = response.statusCode == 200;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("getRequest: ") + QString::fromUtf8(e.what()));
  }
  co_return ok;
}

QCoro::Task<bool> Device::remoteSetPortNames(Json edited, QPointer<PageContext> context) {
  QPointer<Device> self(this);
  // The name editors hand over the names they edited; the form carries them.
  if (edited.is_object() && edited.contains(keys::kInputs) && edited.contains(keys::kOutputs)) ports() = edited;
  const QString address = item.ipaddr;
  debugLog(QLatin1String(texts::kNamesLog) + address);
  parseSettings();
  const QString body = namesFormBody(settings()[paths::kCaption]);
  debugLog(body);
  const bool ok = co_await postRequest(body, address);
  if (!self) co_return ok;
  closeAllSnackbars();
  if (isMounted(context)) {
    showNSnackbar(context.data(), QLatin1String(ok ? texts::kCommandSent : texts::kCommandFailed));
    if (ok) parseSettings();
  }
  refresh.increment();
  co_return ok;
}

QCoro::Task<bool> Device::remoteSetPresetNames(Json edited, QPointer<PageContext> context) {
  if (edited.is_object() && !edited.empty()) modes() = edited;
  const Json current = ports();
  co_return co_await remoteSetPortNames(current, context);
}

// --- presets ---

QCoro::Task<void> Device::loadModeOnPressed(QPointer<PageContext> context, int chooseId) {
  QPointer<Device> self(this);
  const int n = chooseId + 1;
  const std::string key = paths::kPresetRoutingPrefix + std::to_string(n);
  Json& s = settings();
  if (!s.contains(key) || !s[key].is_array()) s[key] = noRouting(totalPorts);
  s[paths::kRouting] = jsonDecode(jsonEncode(s[key]));
  parsePortsIn(s);
  const QString name = presetName(n);
  const QString address = item.ipaddr;
  const QString path = QLatin1String(paths::kLoadPrefix) + QString::number(n) + QLatin1Char(',');
  const bool ok = co_await getRequest(address, path);
  if (!self) co_return;
  showNSnackbar(context.data(), QLatin1String(ok ? texts::kPresetLoaded : texts::kLoadError) + name);
}

QCoro::Task<void> Device::saveModeOnPressed(QPointer<PageContext> context, int chooseId) {
  QPointer<Device> self(this);
  const int n = chooseId + 1;
  settings()[paths::kPresetRoutingPrefix + std::to_string(n)] = jsonDecode(jsonEncode(routing()));
  const QString name = presetName(n);
  const QString address = item.ipaddr;
  const QString savePath = QLatin1String(paths::kSavePrefix) + QString::number(n) + QLatin1Char(',');
  const QString splicePath = QLatin1String(paths::kSaveSplicePrefix) + QString::number(n);
  const bool saved = co_await getRequest(address, savePath);
  if (!self) co_return;
  const bool spliced = co_await getRequest(address, splicePath);
  if (!self) co_return;
  showNSnackbar(context.data(), QLatin1String(saved && spliced ? texts::kPresetSaved : texts::kSaveError) + name);
}

}  // namespace brelo::kx990
