#include "feature/devices/remotes/remote_scene_layout.h"

#include <algorithm>
#include <cmath>

namespace brelo {

namespace {
constexpr double kCompactWidth = 560;
constexpr double kTightHeight = 640;
constexpr char kEmptyPane[] = "Empty";
}  // namespace

RemoteSceneLayoutInfo RemoteSceneLayoutInfo::fromConstraints(double maxWidth, double maxHeight) {
  RemoteSceneLayoutInfo info;
  info.maxWidth = maxWidth;
  info.maxHeight = maxHeight;
  const bool bounded = maxHeight >= 0 && std::isfinite(maxHeight);
  info.compact = (bounded && maxHeight > maxWidth) || maxWidth < kCompactWidth;
  const bool tight = info.compact && bounded && maxHeight < kTightHeight;
  info.wide = !info.compact && bounded && maxWidth > maxHeight;
  info.pad = tight ? 6 : info.compact ? 8 : 12;
  info.gap = tight ? 4 : info.compact ? 6 : 10;
  return info;
}

std::optional<double> RemoteSceneLayoutInfo::canvasMaxHeight() const {
  if (!wide) return std::nullopt;
  return std::clamp(0.55 * maxHeight, 120.0, 220.0);
}

double RemotePaneCanvasGeometry::sanitizedAspect(double aspectRatio) {
  return std::isfinite(aspectRatio) && aspectRatio > 0 ? aspectRatio : kDefaultAspect;
}

RemotePaneCanvasGeometry RemotePaneCanvasGeometry::fit(double availableWidth, double availableHeight, double aspectRatio,
                                                       std::optional<double> maxHeight, bool compact) {
  const double ratio = sanitizedAspect(aspectRatio);
  const double w0 = std::max(0.0, availableWidth);
  double h0 = availableHeight;
  if (maxHeight) h0 = h0 < 0 ? *maxHeight : std::min(h0, *maxHeight);
  RemotePaneCanvasGeometry g;
  if (h0 >= 0 && w0 / ratio > h0) g.size = QSizeF(ratio * h0, h0);
  else g.size = QSizeF(w0, w0 / ratio);
  g.small = g.size.width() < 280 || g.size.height() < 160;
  g.inset = g.small ? 1 : compact ? 1.5 : 3;
  g.radius = g.small ? 6 : compact ? 8 : 10;
  return g;
}

QRectF RemotePaneCanvasGeometry::paneRect(const RemotePaneItem& p) const {
  const QRectF r(p.x * size.width(), p.y * size.height(), p.w * size.width(), p.h * size.height());
  return r.adjusted(inset, inset, -inset, -inset);
}

std::optional<int> remoteSelectedPane(const QList<RemotePaneItem>& panes) {
  for (const RemotePaneItem& p : panes)
    if (p.selected) return p.index;
  return std::nullopt;
}

RemotePaneTileText remotePaneTileText(const RemotePaneItem& pane, QSizeF inner) {
  RemotePaneTileText t;
  t.tiny = inner.height() < 36 || inner.width() < 48;
  t.small = t.tiny || inner.height() < 64 || inner.width() < 80;
  const bool assigned = !pane.empty();
  t.main = assigned ? pane.label : t.tiny ? QString::number(pane.index) : QString::fromLatin1(kEmptyPane);
  t.mainSize = t.tiny ? 10 : t.small ? 11 : 13;
  t.maxLines = t.tiny ? 2 : 4;
  if (!t.small && !pane.detail.trimmed().isEmpty()) t.detail = pane.detail;
  t.checkMark = pane.selected && !t.tiny;
  t.checkSize = t.small ? 12 : 14;
  t.pendingDot = t.tiny ? 6 : 8;
  return t;
}

}  // namespace brelo
