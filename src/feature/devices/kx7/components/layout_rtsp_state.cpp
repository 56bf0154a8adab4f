#include "feature/devices/kx7/components/layout_rtsp_state.h"

#include <algorithm>

#include "common/json.h"
#include "feature/devices/kx7/components/popup_menu_logic.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "services/stream/stream_preview_texts.h"
#include "services/stream/stream_preview_types.h"

namespace brelo::kx7 {

namespace {

QString variableKey(const LayoutVariablePtr& variable) {
  if (!variable || !variable->value() || variable->value()->is_null()) return {};
  return valueText(variable->value()).trimmed();
}

std::optional<double> numberOf(const QString& text) {
  const auto n = parseNumberText(text.trimmed());
  if (!n) return std::nullopt;
  return n->toDouble();
}

std::optional<double> styleNumber(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return numberOf(QString::fromStdString(v.get<std::string>()));
  return std::nullopt;
}

std::optional<quint32> styleColor(const Json& v) {
  if (v.is_number_integer()) return static_cast<quint32>(v.get<qint64>());
  if (v.is_number_unsigned()) return static_cast<quint32>(v.get<quint64>());
  if (!v.is_string()) return std::nullopt;
  const QString t = QString::fromStdString(v.get<std::string>()).trimmed();
  bool ok = false;
  qint64 n = 0;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    n = t.mid(2).toLongLong(&ok, 16);
  } else {
    n = t.toLongLong(&ok, 10);
  }
  if (!ok) return std::nullopt;
  return static_cast<quint32>(n);
}

}  // namespace

QStringList inferredStreamUrls(const StreamUrlTable& table) {
  QStringList out;
  const auto take = [&out](const QString& text) {
    const QString t = text.trimmed();
    if (StreamPreviewUrlTypes::looksLikeStreamUrl(t) && !out.contains(t)) out.append(t);
  };
  for (const auto& [key, value] : table.entries()) {
    take(key);
    take(value);
  }
  return out;
}

QString effectiveStreamUrl(const RTSPComponent& component, const LayoutVariablePtr& variable) {
  const StreamUrlTable& map = component.streamUrlByValue;
  if (map.isEmpty()) return {};
  const QString key = variableKey(variable);
  if (auto direct = map.value(key)) {
    const QString url = direct->trimmed();
    if (!url.isEmpty()) return url;
  }
  if (variable && variable->type == VariableType::number && !key.isEmpty()) {
    if (const auto wanted = numberOf(key)) {
      for (const auto& [k, v] : map.entries()) {
        const auto n = numberOf(k);
        if (n && *n == *wanted && !v.trimmed().isEmpty()) return v.trimmed();
      }
    }
  }
  if (auto fallback = map.value(QString())) {
    const QString url = fallback->trimmed();
    if (!url.isEmpty()) return url;
  }
  const QStringList inferred = inferredStreamUrls(map);
  if (!inferred.isEmpty()) {
    if (key.isEmpty()) return inferred.first();
    bool ok = false;
    const qint64 index = key.toLongLong(&ok);
    if (ok && index >= 0 && index < inferred.size()) return inferred.at(index);
  }
  if (variable && component.variableId && !component.variableId->isEmpty()) return {};
  for (const auto& [k, v] : map.entries()) {
    if (!v.trimmed().isEmpty()) return v.trimmed();
  }
  return {};
}

RtspBoundary rtspBoundaryFromStyle(const JsonValue& style) {
  RtspBoundary b;
  if (!style.isObject()) return b;
  const Json& s = *style;
  if (auto it = s.find(kRtspShowBoundaryKey); it != s.end() && it->is_boolean()) b.show = it->get<bool>();
  if (auto it = s.find(kRtspBoundaryWidthKey); it != s.end()) {
    if (auto w = styleNumber(*it)) b.width = std::clamp(*w, 0.0, kRtspMaxBoundaryWidth);
  }
  if (auto it = s.find(kRtspBoundaryColorKey); it != s.end()) {
    if (auto c = styleColor(*it)) b.argb = *c;
  }
  return b;
}

bool rtspTooSmallForMessage(double width, double height) {
  return width < kRtspMinMessageSide || height < kRtspMinMessageSide;
}

std::optional<QString> rtspPlaceholderMessage(bool editMode, const QString& effectiveUrl) {
  if (!editMode) return std::nullopt;
  return QString::fromUtf8(effectiveUrl.isEmpty() ? stream_text::kEditEmpty : stream_text::kEditPaused);
}

bool RtspTapActions::isRunning() const { return LayoutActionMenu::isHandling(m_busy.get()); }

QCoro::Task<bool> RtspTapActions::handleTap(QList<LayoutActionItem> items, LayoutActionExecutor executor,
                                            ChooseFn choose, ResultFn onResult) const {
  // The anchor lives as long as this run, whatever happens to the control.
  std::shared_ptr<bool> anchor = m_busy;
  MenuOpener opener;
  if (choose) opener = [choose](MenuRequest request) { return choose(request.entries); };
  LayoutActionMenu::ResultCallback report = [onResult](bool ok, const std::optional<QString>& message) {
    if (onResult) onResult(ok, message);
  };
  auto tap = LayoutActionMenu::handleTap(anchor.get(), std::move(executor), std::move(items), std::move(report),
                                         std::move(opener));
  co_return co_await std::move(tap);
}

}  // namespace brelo::kx7
