#include "feature/devices/kx655/ui/widgets/cached_stream_widget.h"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QPainter>

#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/stream/stream_preview_painting.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

namespace {
constexpr int kBadgePadding = 2;
constexpr int kBadgeRadius = 4;
}  // namespace

QLabel* glyphBadge(ushort glyph, const QColor& fill, int iconSize, QWidget* parent) {
  auto* badge = new QLabel(parent);
  badge->setObjectName(QStringLiteral("kx655Badge"));
  badge->setPixmap(glyphIcon(glyph, Qt::white, iconSize).pixmap(iconSize, iconSize));
  badge->setStyleSheet(QStringLiteral("#kx655Badge{background:%1;border-radius:%2px;padding:%3px;}")
                           .arg(fill.name(QColor::HexArgb))
                           .arg(kBadgeRadius)
                           .arg(kBadgePadding));
  badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  badge->adjustSize();
  return badge;
}

QLabel* playBadge(int iconSize, QWidget* parent) { return glyphBadge(kIconPlayArrow, theme::kGreen, iconSize, parent); }

QWidget* streamErrorView(QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(kStreamErrorText), parent);
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, kStreamErrorViewFill);
  p.setColor(QPalette::WindowText, kStreamErrorText);
  label->setPalette(p);
  label->setFont(theme::font(theme::kBodySmall));
  return label;
}

AdaptiveStreamErrorView::AdaptiveStreamErrorView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("kx655AdaptiveStreamError"));
}

int AdaptiveStreamErrorView::iconSize(QSize space) {
  const double s = std::min(space.width(), space.height());
  return std::clamp(int(std::lround(0.4 * s)), 16, 32);
}

int AdaptiveStreamErrorView::textSize(QSize space) {
  const double s = std::min(space.width(), space.height());
  return std::clamp(int(std::lround(0.12 * s)), 8, 12);
}

void AdaptiveStreamErrorView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), kAdaptiveStreamShade);
  const QColor ink = kAdaptiveStreamInk;
  const double s = std::min(width(), height());
  const int icon = iconSize(size());
  QFont f = font();
  f.setPixelSize(textSize(size()));
  const QFontMetrics fm(f);
  const double gap = 0.036 * s;
  const QString text = fm.elidedText(QString::fromLatin1(kStreamErrorText), Qt::ElideRight, 2 * width());
  const QRect textBox = fm.boundingRect(QRect(0, 0, width(), 2 * fm.height()), Qt::AlignHCenter | Qt::TextWordWrap, text);
  const double blockH = icon + gap + textBox.height();
  const double top = (height() - blockH) / 2.0;
  const QRectF box((width() - icon) / 2.0, top, icon, icon);
  p.setFont(iconFont(icon));
  p.setPen(ink);
  p.drawText(box, Qt::AlignCenter, QString(QChar(kIconVideocamOff)));
  p.setFont(f);
  p.drawText(QRectF(0, top + icon + gap, width(), textBox.height()), Qt::AlignHCenter | Qt::TextWordWrap, text);
}

CachedStreamWidget::CachedStreamWidget(QString url, QString protocol, StreamCache& cache, ImageFit fit,
                                       std::function<QWidget*(QWidget*)> errorWidget, QWidget* parent)
    : QWidget(parent), m_state(std::move(url), std::move(protocol), cache), m_fit(fit) {
  setObjectName(QStringLiteral("kx655CachedStream"));
  m_error = errorWidget ? errorWidget(this) : streamErrorView(this);
  connect(&m_state, &CachedStreamViewState::changed, this, [this] { sync(); });
  sync();
}

void CachedStreamWidget::sync() {
  m_error->setGeometry(rect());
  m_error->setVisible(m_state.hasError());
  update();
}

void CachedStreamWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_error->setGeometry(rect());
}

void CachedStreamWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (m_state.hasError() || !m_state.entry()) return;
  const QImage image = decodeStreamFrame(m_state.entry()->lastFrame());
  if (!image.isNull()) paintFittedFrame(painter, QRectF(rect()), image, m_fit);
}

}  // namespace brelo::kx655
