#include "feature/devices/kx778/device.h"

#include "common/app_shell.h"
#include "common/async/precise_timer.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_item.h"
#include "feature/devices/local_model/local_model.h"
#include "feature/devices/local_model/sx_matrix_names.h"

namespace brelo::kx778 {

namespace kx778_detail {

Json zeros(int count) { return Json(std::vector<int>(static_cast<size_t>(count), 0)); }

Json names(const char* prefix, int count) {
  Json out = Json::array();
  for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

Json defaultNames() {
  return Json{{"inputs", names("Input", kPortCount)}, {"outputs", names("Output", kPortCount)}, {"presets", names("Scene", kPresetCount)}};
}

QString nameAt(const Json& settings, const char* list, int index) { return sxListName(settings, list, index, false); }

struct FactoryRow {
  const char* category;
  const char* title;
  const char* desc;
  const char* io;  // null: none
};

constexpr FactoryRow kFactory[] = {
    {"Matrix", "Matrix 1-2-3-4", "Spreads inputs across all outputs", "0123"},
    {"Matrix", "All > Input 1", "Sets all outputs to Input 1", "0000"},
    {"Matrix", "All > Input 2", "Sets all outputs to Input 2", "1111"},
    {"Matrix", "All > Input 3", "Sets all outputs to Input 3", "2222"},
    {"Matrix", "All > Input 4", "Sets all outputs to Input 4", "3333"},
    {"Video Wall", "2x2", "Standard 2x2 Video Wall", "0000"},
    {"Video Wall", "2x1, 2x1", "2x1 Video Walls displayed vertically, arranged horizontally", "0101"},
    {"Video Wall", "2x1", "2x1 Video Wall displayed vertically, with two other separate outputs", "0x0x"},
    {"Video Wall", "1x2, 1x2", "1x2 Video Walls displayed horizontally, arranged vertically", "0011"},
    {"Video Wall", "1x2", "1x2 Video Wall displayed horizontally, with two other separate outputs", "00xx"},
    {"Video Wall", "1x2, 2x1", "A 1x2 Video Wall in horizontal, and a 2x1 Video Wall in vertical", "0011"},
    {"Video Wall", "3x1", "3x1 Video Wall, with one other separate output", "000x"},
    {"Video Wall", "1x3", "1x3 Video Wall, with one other separate output", "000x"},
    {"Video Wall", "4x1", "4x1 Video Wall displayed vertically", "0000"},
    {"Video Wall", "1x4", "1x4 Video Wall displayed horizontally", "0000"},
    {"Video Wall", "(F) 2x2", "(Flipped) Standard 2x2 Video Wall", "0000"},
    {"Video Wall", "(F) 2x1, 2x1", "(Flipped) 2x1 Video Walls displayed vertically, arranged horizontally", "0101"},
    {"Video Wall", "(F) 2x1", "(Flipped) 2x1 Video Wall displayed vertically, with two other separate outputs", "0x0x"},
    {"Video Wall", "(F) 1x2, 1x2", "(Flipped) 1x2 Video Walls displayed horizontally, arranged vertically", "0011"},
    {"Video Wall", "(F) 1x2", "(Flipped) 1x2 Video Wall displayed horizontally, with two other separate outputs", "00xx"},
    {"Video Wall", "(F) 1x2, 2x1", "(Flipped) A 1x2 Video Wall in horizontal, and a 2x1 Video Wall in vertical", "0011"},
    {"Video Wall", "(F) 3x1", "(Flipped) 3x1 Video Wall, with one other separate output", "000x"},
    {"Video Wall", "(F) 1x3", "(Flipped) 1x3 Video Wall, with one other separate output", "000x"},
    {"Video Wall", "(F) 4x1", "(Flipped) 4x1 Video Wall displayed vertically", "0000"},
    {"Video Wall", "(F) 1x4", "(Flipped) 1x4 Video Wall displayed horizontally", "0000"},
    {"MultiView", "2x2", "Standard 2x2 MultiView", nullptr},
    {"MultiView", "3x2 L", "One large, three small inputs, arranged horizontally", "0123"},
    {"MultiView", "2x3 U", "One large, three small inputs, arranged vertically", "0123"},
    {"MultiView", "4x1", "Four inputs arranged vertically", "0123"},
    {"MultiView", "1x4", "Four inputs arranged horizontally", "0123"},
};

}  // namespace kx778_detail

using namespace kx778_detail;

const sx_status::Layout& statusLayout() {
  static const sx_status::Layout layout{585,
                                        {{"onoff_in", 4, 4},
                                         {"source_mx", 12, 4},
                                         {"onoff_out", 20, 4},
                                         {"format", 24, 4},
                                         {"audio_delay_val", 277, 8},
                                         {"audio_hdmi_onoff", 289, 4},
                                         {"audio_hdmi_src", 293, 4},
                                         {"audio_dec_onoff", 297, 4},
                                         {"audio_dec_src", 301, 4}}};
  return layout;
}

Json constructorSettings() {
  Json s = Json::object();
  for (const sx_status::Field& f : statusLayout().fields) s[f.key] = zeros(f.count);
  s["name"] = defaultNames();
  return s;
}

Json fallbackSettings() {
  Json s = constructorSettings();
  s["onoff_in"] = Json::array({1, 1, 1, 1});
  s["onoff_out"] = Json::array({1, 1, 1, 1});
  s["source_mx"] = Json::array({0, 1, 0, 3});
  s["format"] = Json::array({2, 0, 0, 0});
  return s;
}

Json factoryPresets() {
  Json table = Json::object();
  int number = 0;
  for (const FactoryRow& row : kFactory) {
    Json entry{{"title", row.title}, {"desc", row.desc}, {"preset", number}};
    if (row.io) entry["i/o"] = row.io;
    table[row.category][std::to_string(number)] = std::move(entry);
    ++number;
  }
  return table;
}

std::optional<Json> parseStatus(const QByteArray& block, const Json& previous) {
  std::optional<Json> fresh = sx_status::parseSxStatusBlock(block, statusLayout());
  if (!fresh) return std::nullopt;
  // The name tail is not decoded: the names stay as they were.
  (*fresh)["name"] = previous.is_object() && previous.contains("name") ? previous["name"] : defaultNames();
  return fresh;
}

Device::Device() : SxCookieLoginDriver(QStringLiteral("778"), SxLoginParams{QStringLiteral("1"), true, QStringLiteral("0")}) {
  inputCount = kPortCount;
  outputCount = kPortCount;
  // The standard page start builds this many default presets when the
  // record holds none.
  presetCount = kPresetCount;
  settings() = constructorSettings();
  ports() = Json{{"inputs", Json::object()}, {"outputs", Json::object()}};
  modes() = Json::object();
  for (int n = 1; n <= kPresetCount; ++n)
    modes()[std::to_string(n)] = Json{{"name", "Preset" + std::to_string(n)}, {"data", Json::object()}};
  modes()["factoryPresets"] = factoryPresets();
  parsePorts(settings());
}

const Json& Device::factoryPresetTable() const {
  static const Json table = factoryPresets();
  return table;
}

bool Device::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) { return getAllSettings(); }

QCoro::Task<void> Device::getAllSettings() {
  if (isDemo()) co_return;  // the demo keeps its map throughout
  QPointer<Device> self(this);
  std::optional<QByteArray> block;
  if (statusReader) block = co_await statusReader(*this);
  if (!self) co_return;
  std::optional<Json> fresh = block ? parseStatus(*block, settings()) : std::nullopt;
  if (fresh) {
    settings() = std::move(*fresh);
  } else {
    if (block) debugLog(QStringLiteral("KX778: the status block is shorter than its slots"));
    if (!settings().is_object() || settings().size() <= kSmallMapKeys) settings() = fallbackSettings();
  }
  parsePorts(settings());
  parsePresets(settings());
}

Json Device::parsePorts(const Json& source) {
  parseSxPorts(ports(), source, {.portCount = kPortCount, .trimmed = false, .unroutedShowsOwnNumber = false});
  return ports();
}

Json Device::parsePresets(const Json& source) {
  parseSxPresets(modes(), source, kPresetCount, false);
  return modes();
}

namespace kx778_names_detail {

QString portName(const Json& ports, const char* group, int n) {
  const std::string k = std::to_string(n);
  if (!ports.is_object() || !ports.contains(group) || !ports[group].is_object()) return {};
  const Json& g = ports[group];
  if (!g.contains(k) || !g[k].is_object() || !g[k].contains("name") || !g[k]["name"].is_string()) return {};
  return jsonString(g[k]["name"]);
}

}  // namespace kx778_names_detail

QCoro::Task<bool> Device::remoteSetPortNames(Json ports, QPointer<PageContext> context) {
  using kx778_names_detail::portName;
  QList<NameLine> lines;
  const struct {
    const char* group;
    const char* word;
    const char* path;
  } groups[] = {{"inputs", "input", "input.set"}, {"outputs", "output", "output.set"}};
  for (const auto& g : groups) {
    for (int n = 1; n <= kPortCount; ++n) {
      const QString name = portName(ports, g.group, n);
      if (name.isEmpty() || name == nameAt(settings(), g.group, n - 1)) continue;
      lines << NameLine{g.group, n - 1, QStringLiteral("#name %1%2 str=%3").arg(QLatin1String(g.word)).arg(n - 1).arg(name),
                        g.path, name};
    }
  }
  co_return co_await sendNames(lines, portNameGap, context);
}

QCoro::Task<bool> Device::remoteSetPresetNames(Json modes, QPointer<PageContext> context) {
  QList<NameLine> lines;
  for (int n = 1; n <= kPresetCount; ++n) {
    const std::string k = std::to_string(n);
    if (!modes.is_object() || !modes.contains(k) || !modes[k].is_object() || !modes[k].contains("name") ||
        !modes[k]["name"].is_string())
      continue;
    const QString name = jsonString(modes[k]["name"]);
    if (name == nameAt(settings(), "presets", n - 1)) continue;
    lines << NameLine{"presets", n - 1, QStringLiteral("#name scene%1 str=%2").arg(n - 1).arg(name), "input.set", name};
  }
  co_return co_await sendNames(lines, presetNameGap, context);
}

QCoro::Task<bool> Device::sendNames(QList<NameLine> lines, std::chrono::milliseconds gap, QPointer<PageContext> context) {
  QPointer<Device> self(this);
  const QString host = item.ipaddr;
  bool ok = true;
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) co_await preciseSleep(gap);
    if (!self) co_return false;
    const NameLine l = lines[i];
    const QString path = QLatin1String(l.path);
    const bool sent = co_await postGeneric(HttpBody(l.line), host, path);
    if (!self) co_return false;
    if (!sent) {
      ok = false;
      continue;
    }
    Json& names = settings()["name"];
    if (!names.is_object()) continue;
    Json& list = names[l.list];
    if (list.is_array() && l.index < static_cast<int>(list.size())) list[static_cast<size_t>(l.index)] = l.name.toStdString();
  }
  showNSnackbar(context.data(), QLatin1String(ok ? kCommandSent : kCommandFailed));
  co_return ok;
}

}  // namespace brelo::kx778
