#include "feature/tools/av_bulk_provision/ui/widgets/bench_map_legend.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "feature/tools/av_bulk_provision/ui/widgets/bench_expandable_section.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_map_style.h"
#include "widgets/page_controls/chip_flow_layout.h"

namespace brelo::avbp::bench_map {

namespace {

constexpr char kLegendTitle[] = "Color legend";
constexpr char kLegendSubtitle[] = "Tap to expand";
constexpr int kBadgePadX = 8;
constexpr int kBadgePadY = 3;

QVariantAnimation* makeSweepAnimation(QObject* parent) {
  // One sweep up and one down per loop: forth and back.
  auto* a = new QVariantAnimation(parent);
  a->setStartValue(0.0);
  a->setKeyValueAt(0.5, 1.0);
  a->setEndValue(0.0);
  a->setDuration(2 * kPulseSweepMs);
  a->setLoopCount(-1);
  return a;
}

}  // namespace

PulsingDot::PulsingDot(int size, QColor colour, QWidget* parent)
    : QWidget(parent), m_size(size), m_colour(std::move(colour)), m_animation(makeSweepAnimation(this)) {
  setFixedSize(size, size);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  m_animation->start();
}

double PulsingDot::opacity() const { return pulseOpacityAt(m_animation->currentValue().toDouble()); }

void PulsingDot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  QColor c = m_colour;
  c.setAlphaF(float(c.alphaF() * opacity()));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(0, 0, m_size, m_size), kCornerRadius, kCornerRadius);
}

void PulsingDot::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_animation->state() == QAbstractAnimation::Paused) m_animation->resume();
}

void PulsingDot::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Nothing to see: no ticks until it is shown again.
  if (m_animation->state() == QAbstractAnimation::Running) m_animation->pause();
}

LegendDot::LegendDot(QColor colour, QString label, bool pulse, bool verifiedBorder, bool narrow, QWidget* parent)
    : QWidget(parent),
      m_colour(std::move(colour)),
      m_label(std::move(label)),
      m_verifiedBorder(verifiedBorder),
      m_swatch(narrow ? kNarrowSwatch : kSwatch) {
  setFont(theme::font(narrow ? kNarrowPoints : theme::kLabelSmall));
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, theme::colorScheme().onSurface);
  setPalette(pal);
  setAccessibleName(m_label);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  if (pulse) m_dot = new PulsingDot(m_swatch, m_colour, this);
}

QSize LegendDot::sizeHint() const {
  const QFontMetrics fm(font());
  return QSize(m_swatch + kLabelGap + fm.horizontalAdvance(m_label) + 1, std::max(m_swatch, fm.height()));
}

QSize LegendDot::minimumSizeHint() const {
  const QFontMetrics fm(font());
  return QSize(m_swatch + kLabelGap + fm.horizontalAdvance(QStringLiteral("…")), std::max(m_swatch, fm.height()));
}

QRect LegendDot::textRect() const {
  const int x = m_swatch + kLabelGap;
  return QRect(x, 0, std::max(0, width() - x), height());
}

QString LegendDot::shownLabel() const {
  return QFontMetrics(font()).elidedText(m_label, Qt::ElideRight, textRect().width());
}

void LegendDot::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_cache = QPixmap();
  if (m_dot) m_dot->move(0, (height() - m_swatch) / 2);
}

void LegendDot::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) m_cache = QPixmap();
}

void LegendDot::paintEvent(QPaintEvent*) {
  const qreal dpr = devicePixelRatioF();
  if (m_cache.isNull() || m_cache.devicePixelRatio() != dpr) {
    m_cache = QPixmap((QSizeF(size()) * dpr).toSize());
    m_cache.setDevicePixelRatio(dpr);
    m_cache.fill(Qt::transparent);
    QPainter cache(&m_cache);
    paintDot(cache);
  }
  QPainter p(this);
  p.drawPixmap(0, 0, m_cache);
}

void LegendDot::paintDot(QPainter& p) const {
  p.setFont(font());
  if (!m_dot) {
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF square(0, (height() - m_swatch) / 2.0, m_swatch, m_swatch);
    p.setBrush(m_colour);
    if (m_verifiedBorder) {
      p.setPen(QPen(kLegendVerifiedBorder, kVerifiedBorderWidth));
      const double inset = kVerifiedBorderWidth / 2;
      p.drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), PulsingDot::kCornerRadius,
                        PulsingDot::kCornerRadius);
    } else if (m_colour.rgb() == theme::colorScheme().surface.rgb()) {
      // A swatch of the surface's own colour would vanish: edge it.
      p.setPen(QPen(theme::withOpacity(theme::colorScheme().onSurface, 0.35), 1));
      p.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), PulsingDot::kCornerRadius, PulsingDot::kCornerRadius);
    } else {
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(square, PulsingDot::kCornerRadius, PulsingDot::kCornerRadius);
    }
  }
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, shownLabel());
}

QList<LegendEntry> legendEntries() {
  using S = BenchStage;
  return {
      {S::empty, QStringLiteral("Empty")},
      {S::factoryOnline, QStringLiteral("Factory")},
      {S::changing, QStringLiteral("Working"), true},
      {S::provisioned, QStringLiteral("Done")},
      {S::verified, QStringLiteral("Verified"), false, true},
      {S::failed, QStringLiteral("Issue")},
      {S::errorPaused, QStringLiteral("Paused")},
      {S::identified, QStringLiteral("New")},
      {S::conflict, QStringLiteral("Conflict")},
      {S::acknowledged, QStringLiteral("Ignored")},
      {S::offline, QStringLiteral("Offline")},
  };
}

LegendWrap::LegendWrap(const theme::ColorScheme& scheme, bool dense, bool narrow, QWidget* parent)
    : QWidget(parent), m_dense(dense), m_narrow(narrow) {
  ChipFlowLayout* flow = nullptr;
  if (!narrow) {
    flow = new ChipFlowLayout(this);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacings(spacing(), kRunSpacing);
  }
  for (const LegendEntry& e : legendEntries()) {
    auto* dot = new LegendDot(stageColor(e.stage, scheme), e.label, e.pulse, e.verifiedBorder, narrow, this);
    m_dots << dot;
    if (flow) flow->addWidget(dot);
  }
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int LegendWrap::spacing() const { return m_dense ? kDenseSpacing : kSpacing; }

QSize LegendWrap::gridCell(int width) const {
  const int cellWidth = std::max(1, (width - (kGridColumns - 1) * kGridColumnSpacing) / kGridColumns);
  int tallest = 0;
  for (const LegendDot* d : m_dots) tallest = std::max(tallest, d->sizeHint().height());
  return QSize(cellWidth, std::max(tallest, int(cellWidth / kGridAspect)));
}

int LegendWrap::heightForWidth(int width) const {
  if (!m_narrow) return layout()->heightForWidth(width);
  const int rows = int((m_dots.size() + kGridColumns - 1) / kGridColumns);
  return rows * gridCell(width).height() + std::max(0, rows - 1) * kGridRowSpacing;
}

QSize LegendWrap::sizeHint() const {
  if (!m_narrow) return layout()->sizeHint();
  const int w = std::max(width(), 2 * LegendDot::kSwatch * 6);
  return QSize(w, heightForWidth(w));
}

QSize LegendWrap::minimumSizeHint() const {
  if (!m_narrow) return layout()->minimumSize();
  return QSize(0, heightForWidth(std::max(width(), 1)));
}

void LegendWrap::placeGrid() {
  const QSize cell = gridCell(width());
  for (int i = 0; i < m_dots.size(); ++i) {
    const int row = i / kGridColumns;
    const int column = i % kGridColumns;
    m_dots[i]->setGeometry(column * (cell.width() + kGridColumnSpacing), row * (cell.height() + kGridRowSpacing),
                           cell.width(), cell.height());
  }
}

void LegendWrap::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_narrow) placeGrid();
}

Legend::Legend(const theme::ColorScheme& scheme, bool dense, bool narrow, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  m_wrap = new LegendWrap(scheme, dense, narrow);
  if (!narrow) {
    column->addWidget(m_wrap);
    return;
  }
  m_section = new BenchExpandableSection(QString::fromLatin1(kLegendTitle), QString::fromLatin1(kLegendSubtitle),
                                         false, this);
  m_section->bodyLayout()->addWidget(m_wrap);
  column->addWidget(m_section);
}

LivePhaseBanner::LivePhaseBanner(const BenchLiveContext& live, QWidget* parent)
    : QLabel(phaseLabel(live.phase), parent), m_tint(phaseTint(live.phase, theme::colorScheme())) {
  const QColor text = phaseTextColour(live.phase, theme::colorScheme());
  setFont(theme::font(theme::kLabelMedium, true));
  setAccessibleName(this->text());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // A faint edge keeps the badge visible where its tint is the surface itself.
  setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                               " padding: %5px %6px; }")
                    .arg(m_tint.name(QColor::HexArgb), text.name(QColor::HexArgb),
                         theme::withOpacity(text, 0.25).name(QColor::HexArgb))
                    .arg(kRadius)
                    .arg(kBadgePadY)
                    .arg(kBadgePadX));
}

}  // namespace brelo::avbp::bench_map
