#include "feature/devices/kx965/page_logic.h"

#include <QTimer>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/page_lifecycle.h"
#include "common/refresh_timer.h"
#include "feature/devices/kx965/constants.h"
#include "feature/devices/kx965/device.h"
#include "feature/devices/local_model/local_model.h"

namespace brelo::kx965 {

namespace kx965_pages_detail {

Json& page(Device& device, const char* name) {
  Json& map = device.settings()[name];
  if (!map.is_object()) map = Json::object();
  return map;
}

// Sent with the login cookie and not awaited: the tabs never look at the answer.
void sendWithCookie(const DevicePtr& device, const char* endpoint, const QString& line) {
  startDetached(postWithCookie(device->cookie, device->item.ipaddr, QLatin1String(endpoint), HttpBody(line)),
                QStringLiteral("KX965 command"));
}

QString key(const char* prefix, int n) { return QLatin1String(prefix) + QString::number(n); }

}  // namespace kx965_pages_detail
using namespace kx965_pages_detail;

QString textEntry(const Device& device, const char* name, const QString& k) {
  const Json& settings = device.settings();
  if (!settings.is_object() || !settings.contains(name)) return {};
  const Json& map = settings[name];
  const std::string ks = k.toStdString();
  if (!map.is_object() || !map.contains(ks)) return {};
  const Json& v = map[ks];
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_number_integer()) return QString::number(v.get<long long>());
  return {};
}

std::optional<int> intEntry(const Device& device, const char* name, const QString& k) {
  bool ok = false;
  const int v = textEntry(device, name, k).trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// --- Video tab ---

int startMirror(const Device& device) { return intEntry(device, pages::kMirror, QStringLiteral("m1")).value_or(0); }

void chooseMirror(const DevicePtr& device, int mode) {
  delayRefresh(device, kPauseMs);
  sendWithCookie(device, endpoints::kMirror, QString::fromLatin1(lines::kMirror).arg(mode));
}

bool submitEdge(const DevicePtr& device, EdgeAxis axis, const QString& text) {
  if (text.isEmpty()) return false;
  delayRefresh(device, kPauseMs);
  const bool x = axis == EdgeAxis::horizontal;
  page(*device, pages::kMirror)[x ? "x1" : "y1"] = text.toStdString();
  device->refresh.increment();
  sendWithCookie(device, endpoints::kEdge, QString::fromLatin1(x ? lines::kEdgeX : lines::kEdgeY).arg(text));
  return true;
}

bool outputRotated(const Device& device, int n) { return textEntry(device, pages::kRotate, key("r", n)) == "1"; }

void toggleRotate(const DevicePtr& device, int n, bool wide) {
  delayRefresh(device, wide ? kRotatePauseWideMs : kRotatePauseTallMs);
  const QString value = outputRotated(*device, n) ? QStringLiteral("0") : QStringLiteral("1");
  page(*device, pages::kRotate)[key("r", n).toStdString()] = value.toStdString();
  device->refresh.increment();
  sendWithCookie(device, endpoints::kRotate, QString::fromLatin1(lines::kRotate).arg(n).arg(value));
}

void applyRotatePreset(const DevicePtr& device, RotatePreset preset) {
  delayRefresh(device, kPauseMs);
  const bool all = preset == RotatePreset::rotateAll;
  if (preset != RotatePreset::none) {
    Json& rotate = page(*device, pages::kRotate);
    for (int n = 1; n <= kOutputCount; ++n) rotate[key("r", n).toStdString()] = all ? "1" : "0";
  }
  device->refresh.increment();
  if (preset != RotatePreset::none)
    sendWithCookie(device, endpoints::kRotate, QString::fromLatin1(lines::kRotate).arg(0).arg(all ? 1 : 0));
}

// --- Wall tab ---

SpliceValues spliceValues(const Device& device) {
  return {intEntry(device, pages::kSplicing, QStringLiteral("s_x1")).value_or(0),
          intEntry(device, pages::kSplicing, QStringLiteral("s_y1")).value_or(0),
          intEntry(device, pages::kSplicing, QStringLiteral("s_g1")).value_or(0)};
}

QCoro::Task<bool> setSplice(DevicePtr device, SpliceField field, int value) {
  delayRefresh(device, kPauseMs);
  const char* prefix = field == SpliceField::cols ? "s_x" : field == SpliceField::rows ? "s_y" : "s_g";
  Json& splicing = page(*device, pages::kSplicing);
  for (int g = 1; g <= 4; ++g) splicing[key(prefix, g).toStdString()] = std::to_string(value);
  device->refresh.increment();
  const SpliceValues v = spliceValues(*device);
  const QString line = QString::fromLatin1(lines::kSplice).arg(v.cols + 1).arg(v.rows + 1).arg(v.cascade + 1);
  co_return co_await postGeneric(HttpBody(line), device->item.ipaddr, QLatin1String(endpoints::kSplicing));
}

WallGrid wallGrid(const Device& device) {
  const SpliceValues v = spliceValues(device);
  WallGrid grid;
  // A broken count still draws one cell, never a division by zero.
  grid.cols = std::max(1, v.cols + 1);
  grid.rows = std::max(1, v.rows + 1);
  const int first = kOutputCount * std::max(0, v.cascade);
  for (int cell = 0; cell < grid.cols * grid.rows; ++cell) {
    WallCell c;
    const int position = cell - first + 1;
    if (position >= 1 && position <= kOutputCount) {
      c.position = position;
      c.output = intEntry(device, pages::kSplicing, key("m", position)).value_or(0);
      c.label = QStringLiteral("Out") + QString::number(c.output + 1);
    }
    grid.cells << c;
  }
  return grid;
}

QString dragTileText(int output) { return QStringLiteral("Out ") + QString::number(output + 1); }

QCoro::Task<void> dropOutput(DevicePtr device, int origin, int outputIndex, int target) {
  delayRefresh(device, kDropPauseMs);
  debugLog(QString::fromLatin1(kLogDrop).arg(target).arg(origin));
  Json& splicing = page(*device, pages::kSplicing);
  const std::string t = key("m", target).toStdString();
  const std::string o = key("m", origin).toStdString();
  if (t != o) {
    Json tv = splicing.contains(t) ? splicing[t] : Json();
    Json ov = splicing.contains(o) ? splicing[o] : Json();
    splicing[t] = std::move(ov);
    splicing[o] = std::move(tv);
  }
  device->parsePorts(device->settings());
  device->refresh.increment();
  const QString line = QString::fromLatin1(lines::kMap).arg(outputIndex + 1).arg(target);
  const QString host = device->item.ipaddr;
  co_await postGeneric(HttpBody(line), host, QLatin1String(endpoints::kSplicing));
  co_await postGeneric(HttpBody(line), host, QLatin1String(endpoints::kSplicing));
}

int wallInput(const Device& device) { return intEntry(device, pages::kSplicing, QStringLiteral("in")).value_or(0); }

QCoro::Task<bool> setWallInput(DevicePtr device, int input) {
  delayRefresh(device, kPauseMs);
  page(*device, pages::kSplicing)["in"] = std::to_string(input);
  device->refresh.increment();
  const QString line = QString::fromLatin1(lines::kInput).arg(wallInput(*device) + 1);
  co_return co_await postGeneric(HttpBody(line), device->item.ipaddr, QLatin1String(endpoints::kSplicing));
}

// --- Settings tab ---

std::optional<int> outputFormat(const Device& device, int n) {
  const auto f = intEntry(device, pages::kFormat, key("f", n));
  if (!f || *f < 0 || *f >= static_cast<int>(std::size(kOutputFormats))) return std::nullopt;
  return f;
}

std::optional<int> edidMode(const Device& device, int input) {
  const auto e = intEntry(device, pages::kEdid, key("e", input));
  if (!e || *e < 0 || *e >= static_cast<int>(std::size(kEdidModes))) return std::nullopt;
  return e;
}

void setFormat(const DevicePtr& device, int n, int format) {
  delayRefresh(device, kPauseMs);
  page(*device, pages::kFormat)[key("f", n).toStdString()] = std::to_string(format);
  sendWithCookie(device, endpoints::kFormat, QString::fromLatin1(lines::kFormat).arg(n).arg(format));
}

void setEdid(const DevicePtr& device, int input, int mode) {
  delayRefresh(device, kPauseMs);
  page(*device, pages::kEdid)[key("e", input).toStdString()] = std::to_string(mode);
  sendWithCookie(device, endpoints::kFormat, QString::fromLatin1(lines::kEdid).arg(input).arg(mode));
}

QTimer* startSettingsPoll(const DevicePtr& device, QPointer<PageContext> context, std::chrono::milliseconds period) {
  return refreshTimer(QLatin1String(kSettingsPollTag), device, context, period);
}

}  // namespace brelo::kx965
