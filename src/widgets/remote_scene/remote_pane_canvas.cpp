#include "widgets/remote_scene/remote_pane_canvas.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo {

namespace {

constexpr double kTilePadding = 4;
constexpr double kTileRadius = 6;
// A tile's second line (the source's short label): in the tile's own text
// colour, at a size whose strokes still reach that colour, so that it reads
// on the accent fill and on a faded tile alike.
constexpr int kDetailPixels = 11;
constexpr double kDetailLine = 14;

QColor surfaceHigh() { return theme::kSurfaceContainerHigh; }
QColor surfaceHighest() { return theme::kSurfaceContainerHighest; }
QColor outlineVariant() { return theme::kOutlineVariant; }

QColor blendLook(const QColor& from, const QColor& to, double t) {
  auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
  return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                          mix(from.alphaF(), to.alphaF()));
}

void drawCheckCircle(QPainter& p, QPointF topLeft, double size, const QColor& colour) {
  const int px = static_cast<int>(std::lround(size));
  p.drawPixmap(topLeft, glyphIcon(kIconCheckCircle, colour, px).pixmap(px, px));
}

}  // namespace

RemotePaneCanvas::RemotePaneCanvas(Config config, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)), m_animation(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("paneCanvas"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setCursor(Qt::PointingHandCursor);
  m_animation->setDuration(kLookChangeMs);
  m_animation->setStartValue(0.0);
  m_animation->setEndValue(1.0);
  m_animation->setEasingCurve(QEasingCurve::InOutCubic);
  connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    m_progress = v.toDouble();
    update();
  });
  connect(m_animation, &QVariantAnimation::finished, this, [this] {
    m_progress = 1;
    m_from.clear();
    update();
  });
}

RemotePaneCanvas::TileLook RemotePaneCanvas::targetLook(const RemotePaneItem& pane) const {
  TileLook l;
  const bool assigned = !pane.empty();
  l.fill = pane.selected ? m_config.accent : assigned ? theme::withOpacity(m_config.accent, 0.72) : surfaceHigh();
  l.border = pane.pending    ? theme::kTertiary
             : pane.selected ? QColor(Qt::white)
                             : theme::withOpacity(outlineVariant(), 0.6);
  l.borderWidth = pane.selected || pane.pending ? 2 : 1;
  return l;
}

RemotePaneCanvas::TileLook RemotePaneCanvas::shownLook(const RemotePaneItem& pane) const {
  const TileLook to = targetLook(pane);
  const auto from = m_from.constFind(pane.index);
  if (from == m_from.constEnd() || m_progress >= 1) return to;
  TileLook l;
  l.fill = blendLook(from->fill, to.fill, m_progress);
  l.border = blendLook(from->border, to.border, m_progress);
  l.borderWidth = from->borderWidth + (to.borderWidth - from->borderWidth) * m_progress;
  return l;
}

void RemotePaneCanvas::continueFrom(const RemotePaneCanvas& previous) {
  m_animation->stop();
  m_from.clear();
  for (const RemotePaneItem& pane : m_config.panes) {
    for (const RemotePaneItem& old : previous.m_config.panes) {
      if (old.index != pane.index) continue;
      const TileLook was = previous.shownLook(old);
      if (!(was == targetLook(pane))) m_from.insert(pane.index, was);
      break;
    }
  }
  if (m_from.isEmpty()) {
    m_progress = 1;
    return;
  }
  m_progress = 0;
  m_animation->start();
}

bool RemotePaneCanvas::animating() const { return m_animation->state() == QAbstractAnimation::Running; }

RemotePaneCanvasGeometry RemotePaneCanvas::geometryNow() const {
  return RemotePaneCanvasGeometry::fit(width(), height(), m_config.aspectRatio, m_config.maxHeight, m_config.compact);
}

QRectF RemotePaneCanvas::canvasRect() const {
  const QSizeF s = geometryNow().size;
  return QRectF((width() - s.width()) / 2.0, (height() - s.height()) / 2.0, s.width(), s.height());
}

QSize RemotePaneCanvas::sizeHint() const { return {320, heightForWidth(320)}; }

int RemotePaneCanvas::heightForWidth(int w) const {
  const double h = w / RemotePaneCanvasGeometry::sanitizedAspect(m_config.aspectRatio);
  return int(std::ceil(m_config.maxHeight ? std::min(h, *m_config.maxHeight) : h));
}

void RemotePaneCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const RemotePaneCanvasGeometry g = geometryNow();
  const QRectF box = canvasRect();
  QPainterPath clip;
  clip.addRoundedRect(box, g.radius, g.radius);
  p.setPen(QPen(outlineVariant(), 1));
  const QColor canvasFill = theme::withOpacity(surfaceHighest(), 0.35);
  p.setBrush(canvasFill);
  p.drawPath(clip);
  // What a tile's fill lies on: the canvas over the page's surface.
  const QColor underTiles = theme::composited(canvasFill, theme::kSurface);
  p.setClipPath(clip);
  const std::optional<int> selected = remoteSelectedPane(m_config.panes);
  const QColor tertiary = theme::kTertiary;
  for (const RemotePaneItem& pane : m_config.panes) {
    const QRectF r = g.paneRect(pane).translated(box.topLeft());
    if (r.width() <= 0 || r.height() <= 0) continue;
    p.save();
    p.setOpacity(selected && *selected != pane.index ? kRemoteUnselectedPaneOpacity : 1.0);
    const bool assigned = !pane.empty();
    const TileLook look = shownLook(pane);
    const double bw = look.borderWidth;
    p.setPen(QPen(look.border, bw));
    p.setBrush(look.fill);
    p.drawRoundedRect(r.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), kTileRadius, kTileRadius);
    const QRectF inner = r.adjusted(kTilePadding, kTilePadding, -kTilePadding, -kTilePadding);
    const RemotePaneTileText t = remotePaneTileText(pane, inner.size());
    // A filled tile's text takes the text colour of its fill as shown (dark on
    // the light accent of a selected tile, white on the dimmed one).
    const QColor text = pane.selected || assigned ? theme::textOn(theme::composited(look.fill, underTiles))
                                                  : theme::kOnSurfaceVariant;
    QFont main = theme::font(1);
    main.setPixelSize(t.mainSize);
    main.setWeight(QFont::DemiBold);
    p.setFont(main);
    p.setPen(text);
    const QFontMetricsF fm(main);
    const double lineH = fm.height();
    const double detailH = t.detail ? 2 + kDetailLine : 0;
    // Wrap and cut to the line limit, then centre the block.
    QStringList lines;
    {
      QString rest = t.main;
      while (!rest.isEmpty() && lines.size() < t.maxLines) {
        int n = int(rest.size());
        while (n > 1 && fm.horizontalAdvance(rest.left(n)) > inner.width()) --n;
        if (n < rest.size()) {
          const int space = int(rest.left(n).lastIndexOf(QLatin1Char(' ')));
          if (space > 0) n = space;
        }
        QString line = rest.left(n).trimmed();
        rest = rest.mid(n).trimmed();
        if (lines.size() == t.maxLines - 1 && !rest.isEmpty()) {
          line = fm.elidedText(line + QLatin1Char(' ') + rest, Qt::ElideRight, inner.width());
          rest.clear();
        }
        lines << line;
      }
    }
    const double blockH = lines.size() * lineH + detailH;
    // A block taller than the tile shrinks about the tile's centre (never grows).
    p.save();
    if (blockH > inner.height() && inner.height() > 0) {
      const double scale = inner.height() / blockH;
      p.translate(inner.center());
      p.scale(scale, scale);
      p.translate(-inner.center());
    }
    double y = inner.center().y() - blockH / 2.0;
    for (const QString& line : lines) {
      p.drawText(QRectF(inner.left(), y, inner.width(), lineH), Qt::AlignHCenter | Qt::AlignVCenter, line);
      y += lineH;
    }
    if (t.detail) {
      QFont df = theme::font(1);
      df.setPixelSize(kDetailPixels);
      df.setWeight(QFont::DemiBold);
      p.setFont(df);
      p.setPen(text);
      p.drawText(QRectF(inner.left(), y + 2, inner.width(), kDetailLine), Qt::AlignHCenter | Qt::AlignVCenter,
                 QFontMetricsF(df).elidedText(*t.detail, Qt::ElideRight, inner.width()));
    }
    p.restore();
    if (pane.pending) {
      p.setPen(Qt::NoPen);
      p.setBrush(tertiary);
      p.drawEllipse(QRectF(r.right() - 4 - t.pendingDot, r.top() + 4, t.pendingDot, t.pendingDot));
    }
    if (t.checkMark) drawCheckCircle(p, r.topLeft() + QPointF(4, 4), t.checkSize, text);
    p.restore();
  }
}

void RemotePaneCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_config.onTapPane) return;
  const RemotePaneCanvasGeometry g = geometryNow();
  const QPointF at = event->position() - canvasRect().topLeft();
  if (!QRectF(QPointF(0, 0), g.size).contains(at)) return;
  // Later panes lie above earlier ones.
  for (auto it = m_config.panes.crbegin(); it != m_config.panes.crend(); ++it) {
    if (g.paneRect(*it).contains(at)) {
      m_config.onTapPane(it->index);
      return;
    }
  }
}

}  // namespace brelo
