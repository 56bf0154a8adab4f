#include "feature/devices/kx778/page_logic.h"

#include <QPointer>

#include "common/app_shell.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx778/device.h"
#include "feature/devices/local_model/local_model.h"

namespace brelo::kx778 {

namespace kx778_pages_detail {

Json& list(Device& device, const char* key, int size) {
  Json& l = device.settings()[key];
  if (!l.is_array()) l = Json::array();
  while (static_cast<int>(l.size()) < size) l.push_back(0);
  return l;
}

QString text(const Json& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_number_integer()) return QString::number(v.get<long long>());
  return {};
}

// Holds the poll for one write and lets it go whatever the outcome.
QCoro::Task<bool> pausedPost(DevicePtr device, QString line, QString path) {
  device->pauseTimer = true;
  const QString host = device->item.ipaddr;
  const bool ok = co_await postGeneric(HttpBody(line), host, path);
  device->pauseTimer = false;
  co_return ok;
}

QCoro::Task<bool> cookiePost(DevicePtr device, QString line) {
  const QString cookie = device->cookie;
  const QString host = device->item.ipaddr;
  const QString path = QLatin1String(endpoints::kVideo);
  co_return co_await postWithCookie(cookie, host, path, HttpBody(line), kCommandAttempts);
}

}  // namespace kx778_pages_detail
using namespace kx778_pages_detail;

std::optional<int> listEntry(const Device& device, const char* key, int index) {
  const Json& s = device.settings();
  if (!s.is_object() || !s.contains(key)) return std::nullopt;
  const Json& l = s[key];
  if (!l.is_array() || index < 0 || index >= static_cast<int>(l.size())) return std::nullopt;
  const Json& v = l[static_cast<size_t>(index)];
  if (!v.is_number_integer()) return std::nullopt;
  return v.get<int>();
}

bool switchOn(const Device& device, const char* key, int index) { return listEntry(device, key, index) == 1; }

// --- Routing tab ---

QList<QString> inputNames(const Device& device) {
  QList<QString> names;
  const Json& inputs = device.ports().value("inputs", Json::object());
  if (!inputs.is_object()) return names;
  for (const auto& [k, v] : inputs.items()) names << (v.is_object() ? text(v.value("name", Json())) : QString());
  return names;
}

QString outputName(const Device& device, int output) {
  const Json& outputs = device.ports().value("outputs", Json::object());
  const std::string k = std::to_string(output + 1);
  if (!outputs.is_object() || !outputs.contains(k) || !outputs[k].is_object()) return {};
  return text(outputs[k].value("name", Json()));
}

std::optional<int> routedInput(const Device& device, int output) {
  const auto s = listEntry(device, "source_mx", output);
  if (!s) return std::nullopt;
  const int k = *s + 1;
  if (k < 1 || k > inputNames(device).size()) return std::nullopt;
  return k;
}

bool markedInput(const Device& device, int output, int input) {
  const Json& outputs = device.ports().value("outputs", Json::object());
  const std::string k = std::to_string(output + 1);
  if (!outputs.is_object() || !outputs.contains(k) || !outputs[k].is_object()) return false;
  return text(outputs[k].value("in", Json())) == QString::number(input);
}

QCoro::Task<bool> routeOutput(DevicePtr device, int output, int input) {
  device->pauseTimer = true;
  Json& routes = list(*device, "source_mx", kPortCount);
  if (output == kAllOutputs) {
    for (int o = 0; o < kPortCount; ++o) routes[static_cast<size_t>(o)] = input - 1;
  } else {
    routes[static_cast<size_t>(output)] = input - 1;
  }
  device->parsePorts(device->settings());
  const QString line = QString::fromLatin1(lines::kRoute).arg(output).arg(input - 1);
  const bool ok = co_await cookiePost(device, line);
  device->pauseTimer = false;
  co_return ok;
}

bool selectCategoryTab(const DevicePtr& device, PresetSelection& selection, int from, int to) {
  if (from == to) return false;
  selection.preset.clear();
  const bool known = to >= 0 && to < static_cast<int>(std::size(kPresetCategories));
  selection.category = QLatin1String(known ? kPresetCategories[to] : categories::kUser);
  debugLog(QLatin1String(kLogCategory) + selection.category);
  device->refresh.increment();
  return true;
}

int categoryOffset(const QString& category) {
  if (category == QLatin1String(categories::kVideoWall)) return 5;
  if (category == QLatin1String(categories::kMultiView)) return 25;
  return 0;
}

QList<FactoryPreset> categoryPresets(const Device& device, const QString& category) {
  QList<FactoryPreset> out;
  const Json& table = device.factoryPresetTable();
  const std::string c = category.toStdString();
  if (!table.contains(c)) return out;
  const Json& entries = table[c];
  const int offset = categoryOffset(category);
  for (int k = 0; k < static_cast<int>(entries.size()); ++k) {
    const std::string key = std::to_string(offset + k);
    if (!entries.contains(key)) continue;
    const Json& e = entries[key];
    out << FactoryPreset{offset + k, text(e.value("title", Json())), text(e.value("desc", Json())),
                         text(e.value("i/o", Json()))};
  }
  return out;
}

std::optional<FactoryPreset> selectedPreset(const Device& device, const PresetSelection& selection) {
  if (selection.preset.isEmpty()) return std::nullopt;
  for (const FactoryPreset& p : categoryPresets(device, selection.category))
    if (QString::number(p.number) == selection.preset) return p;
  return std::nullopt;
}

QString presetPicture(int number) { return QLatin1String(kPresetPicturePrefix) + QString::number(number) + ".png"; }

namespace preset_picture_detail {

// A screen's height for its width of one (16:9).
constexpr double kScreenH = 9.0 / 16.0;
// The space between two screens of a matrix or a wall.
constexpr double kBezel = 0.06;
constexpr int kMatrixEnd = 5, kWallEnd = 25, kFlippedWalls = 15;

QRectF screenAt(double col, double row) {
  return QRectF(col * (1 + kBezel), row * (kScreenH + kBezel), 1, kScreenH);
}

// Where each output's screen stands in the walls 5..14, by column and row.
QList<QPointF> wallScreens(int wall) {
  switch (wall) {
    case 10: return {{0, 0}, {1, 0}, {2, 0}, {2, 1}};  // a 1x2 beside a 2x1
    case 11: return {{0, 0}, {0, 1}, {0, 2}, {1, 1}};  // three stacked, one beside
    case 12: return {{0, 0}, {1, 0}, {2, 0}, {1, 1}};  // three in a row, one below
    case 13: return {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    case 14: return {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    default: return {{0, 0}, {1, 0}, {0, 1}, {1, 1}};  // two by two
  }
}

int inputOf(const QString& io, int output) {
  const QChar c = output < io.size() ? io[output] : QChar(QLatin1Char('0' + output));
  return c.isDigit() ? c.digitValue() : -1;
}

}  // namespace preset_picture_detail

PresetPictureLayout presetPictureLayout(int number, const QString& io) {
  using namespace preset_picture_detail;
  PresetPictureLayout layout;
  if (number < kMatrixEnd) {
    // Four separate screens, each showing its own input.
    for (int o = 0; o < kPortCount; ++o) {
      layout.screens << screenAt(o % 2, o / 2);
      layout.areas << PresetPictureArea{layout.screens.last(), inputOf(io, o)};
    }
    return layout;
  }
  if (number < kWallEnd) {
    layout.flipped = number >= kFlippedWalls;
    const int wall = layout.flipped ? number - (kFlippedWalls - kMatrixEnd) : number;
    const QList<QPointF> at = wallScreens(wall);
    for (const QPointF& cell : at) layout.screens << screenAt(cell.x(), cell.y());
    // The screens that show one input make one wall: one area over them all.
    QList<int> done;
    for (int o = 0; o < kPortCount; ++o) {
      const int input = inputOf(io, o);
      if (input < 0) {
        layout.areas << PresetPictureArea{layout.screens[o], -1};
        continue;
      }
      if (done.contains(input)) continue;
      done << input;
      QRectF span;
      for (int k = o; k < kPortCount; ++k)
        if (inputOf(io, k) == input) span = span.isNull() ? layout.screens[k] : span.united(layout.screens[k]);
      layout.areas << PresetPictureArea{span, input};
    }
    return layout;
  }
  // A multiview: one screen split among the four inputs.
  const double w = 2, h = 2 * kScreenH;
  layout.screens << QRectF(0, 0, w, h);
  const auto area = [&](double x, double y, double aw, double ah, int slot) {
    layout.areas << PresetPictureArea{QRectF(x * w, y * h, aw * w, ah * h), inputOf(io, slot)};
  };
  switch (number) {
    case 26:  // one large over three small in a row
      area(0, 0, 1, 2.0 / 3, 0);
      for (int k = 0; k < 3; ++k) area(k / 3.0, 2.0 / 3, 1.0 / 3, 1.0 / 3, k + 1);
      break;
    case 27:  // one large beside three small in a column
      area(0, 0, 2.0 / 3, 1, 0);
      for (int k = 0; k < 3; ++k) area(2.0 / 3, k / 3.0, 1.0 / 3, 1.0 / 3, k + 1);
      break;
    case 28:  // four stacked
      for (int k = 0; k < 4; ++k) area(0, k / 4.0, 1, 0.25, k);
      break;
    case 29:  // four side by side
      for (int k = 0; k < 4; ++k) area(k / 4.0, 0, 0.25, 1, k);
      break;
    default:  // two by two
      for (int k = 0; k < 4; ++k) area((k % 2) / 2.0, (k / 2) / 2.0, 0.5, 0.5, k);
      break;
  }
  return layout;
}

QString userPresetName(const Device& device, int position) {
  const std::string k = std::to_string(position + 1);
  const Json& modes = device.modes();
  if (!modes.is_object() || !modes.contains(k) || !modes[k].is_object()) return {};
  return text(modes[k].value("name", Json()));
}

QCoro::Task<bool> recallUserPreset(DevicePtr device, int position) {
  co_return co_await cookiePost(device, QString::fromLatin1(lines::kUserPreset).arg(position));
}

QCoro::Task<bool> applyFactoryPreset(DevicePtr device, int number) {
  co_return co_await cookiePost(device, QString::fromLatin1(lines::kFactoryPreset).arg(number));
}

namespace kx778_presets_detail {

QCoro::Task<bool> presetCommand(QPointer<PageContext> context, QString ipaddr, int chooseId, int exe, const char* done) {
  const QString line = QString::fromLatin1(presets::kLine).arg(chooseId).arg(exe);
  const QString path = QLatin1String(presets::kPath);
  const bool ok = co_await postGeneric(HttpBody(line), ipaddr, path);
  showNSnackbar(context.data(), QLatin1String(ok ? done : presets::kCommunicationError));
  co_return ok;
}

}  // namespace kx778_presets_detail

QCoro::Task<bool> onPressedPresetLoad(QPointer<PageContext> context, QString ipaddr, int chooseId) {
  co_return co_await kx778_presets_detail::presetCommand(context, ipaddr, chooseId, 2, presets::kLoaded);
}

QCoro::Task<bool> onPressedPresetSave(QPointer<PageContext> context, QString ipaddr, int chooseId) {
  co_return co_await kx778_presets_detail::presetCommand(context, ipaddr, chooseId, 1, presets::kSaved);
}

// --- Audio tab ---

const char* audioKey(AudioField field) {
  switch (field) {
    case AudioField::hdmiOnOff: return "audio_hdmi_onoff";
    case AudioField::hdmiSource: return "audio_hdmi_src";
    case AudioField::decOnOff: return "audio_dec_onoff";
    case AudioField::decSource: return "audio_dec_src";
  }
  return "";
}

QCoro::Task<bool> setAudio(DevicePtr device, AudioField field, int output, int value) {
  device->pauseTimer = true;
  list(*device, audioKey(field), kPortCount)[static_cast<size_t>(output)] = value;
  const char* line = field == AudioField::hdmiOnOff    ? lines::kHdmiOnOff
                     : field == AudioField::hdmiSource ? lines::kHdmiSource
                     : field == AudioField::decOnOff   ? lines::kDecOnOff
                                                       : lines::kDecSource;
  co_return co_await pausedPost(device, QString::fromLatin1(line).arg(output).arg(value),
                                QLatin1String(endpoints::kOutput));
}

// --- IO Settings tab ---

QString delayLabel(int value) { return value == kDelayAuto ? QLatin1String(kDelayAutoText) : QString::number(value); }

int ioIndex(IoField field, int port) { return field == IoField::inputDelay ? 2 * port : port; }

const char* ioKey(IoField field) {
  switch (field) {
    case IoField::inputOnOff: return "onoff_in";
    case IoField::inputDelay: return "audio_delay_val";
    case IoField::outputOnOff: return "onoff_out";
    case IoField::outputFormat: return "format";
  }
  return "";
}

QCoro::Task<bool> setIo(DevicePtr device, IoField field, int port, int value) {
  device->pauseTimer = true;
  const int size = field == IoField::inputDelay ? 2 * kPortCount : kPortCount;
  list(*device, ioKey(field), size)[static_cast<size_t>(ioIndex(field, port))] = value;
  const char* line = field == IoField::inputOnOff    ? lines::kInputOnOff
                     : field == IoField::inputDelay  ? lines::kInputDelay
                     : field == IoField::outputOnOff ? lines::kOutputOnOff
                                                     : lines::kOutputFormat;
  const char* path = field == IoField::inputOnOff   ? endpoints::kInput
                     : field == IoField::inputDelay ? endpoints::kAudioDelay
                                                    : endpoints::kOutput;
  co_return co_await pausedPost(device, QString::fromLatin1(line).arg(port).arg(value), QLatin1String(path));
}

}  // namespace brelo::kx778
