#include "feature/devices/kx579/page_logic.h"

#include <iterator>

#include <QPointer>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx579/device.h"

namespace brelo::kx579 {

namespace page_logic_detail {

std::optional<int> intOf(const Json& v) {
  if (v.is_number_integer()) return v.get<int>();
  if (!v.is_string()) return std::nullopt;
  bool ok = false;
  const int n = QString::fromStdString(v.get<std::string>()).toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace page_logic_detail
using namespace page_logic_detail;

std::optional<int> routedIndex(const Json& settings, int output) {
  const std::string key = "o" + std::to_string(output);
  if (!settings.is_object() || !settings.contains(paths::kVideo) || !settings[paths::kVideo].is_object()) return {};
  const Json& video = settings[paths::kVideo];
  return video.contains(key) ? intOf(video[key]) : std::nullopt;
}

QStringList inputNames(const Json& ports) {
  QStringList out;
  if (!ports.is_object() || !ports.contains("inputs") || !ports["inputs"].is_object()) return out;
  for (const auto& [key, value] : ports["inputs"].items())
    out << (value.is_object() && value.contains("name") ? jsonValueText(value["name"]) : QString());
  return out;
}

QString outputName(const Json& ports, int n) {
  const std::string k = std::to_string(n);
  if (!ports.is_object() || !ports.contains("outputs") || !ports["outputs"].contains(k)) return {};
  const Json& e = ports["outputs"][k];
  return e.is_object() && e.contains("name") ? jsonValueText(e["name"]) : QString();
}

Json catalogueEntry(const Json& catalogue, const Selection& s) {
  if (!s.category || !s.preset) return Json();
  const std::string c = s.category->toStdString();
  const std::string p = s.preset->toStdString();
  if (!catalogue.contains(c) || !catalogue[c].contains(p)) return Json();
  return catalogue[c][p];
}

QList<int> categoryRows(const char* category) {
  QList<int> rows;
  const Json c = presetCatalog();
  for (size_t i = 0; i < std::size(kCategories); ++i)
    if (QLatin1String(kCategories[i]) == QLatin1String(category))
      for (int k = 0; k < static_cast<int>(c[category].size()); ++k) rows << kCategoryFirst[i] + k;
  return rows;
}

VideoPageLogic::VideoPageLogic(DevicePtr device, QObject* parent) : QObject(parent), m_device(std::move(device)) {}

QCoro::Task<bool> VideoPageLogic::chooseInput(int output, int input) {
  QPointer<VideoPageLogic> self(this);
  const DevicePtr d = m_device;
  d->pauseTimer = true;
  d->settings()[paths::kVideo]["o" + std::to_string(output)] = std::to_string(input - 1);
  d->parsePorts(d->settings());
  const QString body =
      QLatin1String(lines::kRoute) + QString::number(output) + QLatin1String(lines::kMatrix) + QString::number(input);
  const bool ok = co_await d->sendLines(body);
  if (self) Q_EMIT self->changed();
  d->pauseTimer = false;
  co_return ok;
}

void VideoPageLogic::pressUserPreset(int p) {
  m_selection.category = QLatin1String(kUserCategory);
  m_selection.preset = QString::number(p);
  Q_EMIT changed();
  const QString body = QLatin1String(lines::kPreset) + QString::number(p + 1) + QLatin1String(lines::kRecall);
  startDetached(m_device->sendLines(body), QStringLiteral("KX579 user preset"));
}

void VideoPageLogic::selectTab(int index) {
  m_tab = index >= 0 && index < static_cast<int>(std::size(pageTexts::kTabs)) ? index : 0;
  m_selection.preset.reset();
  m_selection.category = QLatin1String(pageTexts::kTabs[m_tab]);
  debugLog(QStringLiteral("category: ") + *m_selection.category);
  m_selection.input.reset();
  Q_EMIT changed();
}

void VideoPageLogic::tapRow(int preset) {
  debugLog(QStringLiteral("tapped"));
  m_selection.category = QLatin1String(pageTexts::kTabs[m_tab]);
  m_selection.preset = QString::number(preset);
  Q_EMIT changed();
}

void VideoPageLogic::chooseWallInput(int input) {
  m_selection.input = input;
  Q_EMIT changed();
}

void VideoPageLogic::clear() {
  m_selection = Selection{};
  Q_EMIT changed();
}

QCoro::Task<void> VideoPageLogic::apply() {
  if (!m_selection.preset) co_return;
  QPointer<VideoPageLogic> self(this);
  const DevicePtr d = m_device;
  d->pauseTimer = true;
  const Json entry = catalogueEntry(presetCatalog(), m_selection);
  const QString pattern = entry.is_object() && entry.contains("i/o") ? jsonValueText(entry["i/o"]) : QString();
  const std::optional<int> input = m_selection.input;
  Json& video = d->settings()[paths::kVideo];
  for (int n = 1; n <= kPortCount && n <= pattern.size(); ++n) {
    const QChar c = pattern[n - 1];
    if (c == QLatin1Char('x')) continue;
    const std::string key = "o" + std::to_string(n);
    if (input) video[key] = std::to_string(*input - 1);
    else if (c.isDigit()) video[key] = QString(c);
  }
  d->parsePorts(d->settings());
  QString body = QLatin1String(lines::kMode) + *m_selection.preset;
  if (input)
    for (int n = 1; n <= kPortCount; ++n) {
      const std::optional<int> in = routedIndex(d->settings(), n);
      body += QLatin1String(lines::kRoute) + QString::number(n) + QLatin1String(lines::kMatrix) +
              (in ? QString::number(*in + 1) : QString());
    }
  co_await d->sendLines(body);
  showLoadingOverlay();
  if (self) Q_EMIT self->changed();
  d->pauseTimer = false;
  if (!self) co_return;
  m_selection.preset.reset();
  m_selection.input.reset();
  Q_EMIT changed();
}

}  // namespace brelo::kx579
