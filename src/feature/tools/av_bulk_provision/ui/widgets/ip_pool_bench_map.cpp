#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_bench_map.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include "feature/tools/av_bulk_provision/ui/widgets/bench_map_legend.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_map_links.h"

namespace brelo::avbp {

namespace bench_map {

namespace {

const QString kSwipeHint = QString::fromUtf8("swipe →");
constexpr char kFactoryLabel[] = "Factory";
constexpr char kEncodersLabel[] = "Encoders";
constexpr char kDecodersLabel[] = "Decoders";
constexpr int kSelectedIconSize = 10;
constexpr int kSelectedLines = 2;

void setMuted(QLabel* label) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, theme::kSecondaryText);
  label->setPalette(p);
}

// Small muted text cut to a few lines, the last with an ellipsis.
class ClampedLabel : public QWidget {
 public:
  ClampedLabel(QString text, int lines, QWidget* parent) : QWidget(parent), m_text(std::move(text)), m_lines(lines) {
    setFont(theme::font(theme::kLabelSmall));
    setAccessibleName(m_text);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return int(shown(width).size()) * QFontMetrics(font()).lineSpacing(); }
  QSize sizeHint() const override {
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(m_text), fm.lineSpacing());
  }
  QSize minimumSizeHint() const override { return QSize(0, QFontMetrics(font()).lineSpacing()); }
  // The lines as drawn at `width`.
  QStringList shown(int width) const {
    QStringList out;
    if (width <= 0) return out;
    const QFontMetrics fm(font());
    QTextLayout layout(m_text, font());
    layout.beginLayout();
    while (out.size() < m_lines) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(width);
      if (out.size() == m_lines - 1) {
        out << fm.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width);
        break;
      }
      out << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(theme::kSecondaryText);
    const int step = QFontMetrics(font()).lineSpacing();
    int y = 0;
    for (const QString& line : shown(width())) {
      p.drawText(QRect(0, y, width(), step), Qt::AlignLeft | Qt::AlignVCenter, line);
      y += step;
    }
  }

 private:
  QString m_text;
  int m_lines;
};

}  // namespace

BandStrip::BandStrip(Band* band) : QWidget(band), m_band(band) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize BandStrip::sizeHint() const {
  return QSize(int(std::ceil(m_band->contentWidth())), m_band->segmentSize() + Band::kStripExtra);
}

QSize BandStrip::minimumSizeHint() const { return QSize(0, m_band->segmentSize() + Band::kStripExtra); }

void BandStrip::ensureSteady(const SegmentStripPainter& painter) {
  const qreal dpr = devicePixelRatioF();
  if (m_steadyFor && painter.sameSteadyPart(*m_steadyFor) && m_steady.devicePixelRatio() == dpr) return;
  const QSize canvas = painter.canvasSize();
  m_steady = QImage(QSize(std::max(1, int(std::ceil(canvas.width() * dpr))), int(std::ceil(canvas.height() * dpr))),
                    QImage::Format_ARGB32_Premultiplied);
  m_steady.setDevicePixelRatio(dpr);
  m_steady.fill(Qt::transparent);
  QPainter p(&m_steady);
  painter.paintSteady(p);
  m_pulseSprites.build(painter, dpr);
  m_steadyFor.emplace(painter);
  ++m_steadyRenders;
}

void BandStrip::paintEvent(QPaintEvent*) {
  const SegmentStripPainter painter = m_band->painter();
  ensureSteady(painter);
  const double x0 = m_band->overflows() ? std::min(m_band->scrollOffset(), m_band->maxScrollOffset()) : 0.0;
  const qreal dpr = m_steady.devicePixelRatio();
  QPainter p(this);
  p.setClipRect(rect());
  const double w = std::min<double>(width(), painter.contentWidth() - x0 + 1);
  if (w > 0)
    p.drawImage(QRectF(0, 0, w, m_steady.height() / dpr), m_steady,
                QRectF(x0 * dpr, 0, w * dpr, m_steady.height()));
  p.translate(-x0, 0);
  m_pulseSprites.paint(p, painter.pulseOpacity(), x0, x0 + width());
  m_band->m_lastPainted.emplace(painter);
}

void BandStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  m_pressX = event->position().x();
  m_lastDragX = *m_pressX;
  m_dragging = false;
  event->accept();
}

void BandStrip::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pressX) return QWidget::mouseMoveEvent(event);
  const double x = event->position().x();
  if (!m_dragging && std::abs(x - *m_pressX) >= QApplication::startDragDistance()) m_dragging = true;
  if (m_dragging) {
    m_band->setScrollOffset(m_band->scrollOffset() - (x - m_lastDragX));
    m_lastDragX = x;
  }
  event->accept();
}

void BandStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_pressX) return QWidget::mouseReleaseEvent(event);
  if (!m_dragging) {
    // A tap: select the segment under it; a second tap on it clears.
    const std::optional<int> index = m_band->segmentIndexAt(event->position().x());
    if (index) m_band->setSelectedIndex(m_band->selectedIndex() == index ? std::nullopt : index);
  }
  m_pressX.reset();
  m_dragging = false;
  event->accept();
}

void BandStrip::wheelEvent(QWheelEvent* event) {
  // Only sideways scrolling moves the strip; a vertical wheel scrolls the page.
  const double dx = !event->pixelDelta().isNull() ? event->pixelDelta().x()
                                                  : event->angleDelta().x() / 120.0 * Band::kWheelStep;
  if (dx == 0) return event->ignore();
  m_band->setScrollOffset(m_band->scrollOffset() - dx);
  event->accept();
}

void BandStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_band->clampOffset();
  m_band->updateHeader();
}

Band::Band(QString label, QList<BenchMapCell> cells, theme::ColorScheme scheme, QVariantAnimation* repaint,
           PulseOpacity pulseOpacity, bool isPool, bool narrow, QWidget* parent)
    : QWidget(parent),
      m_label(std::move(label)),
      m_cells(std::move(cells)),
      m_scheme(std::move(scheme)),
      m_pulseOpacity(std::move(pulseOpacity)),
      m_isPool(isPool),
      m_narrow(narrow) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  m_title = new QLabel(m_label, this);
  m_title->setFont(theme::font(theme::kLabelSmall));
  setMuted(m_title);
  header->addWidget(m_title, 1);
  m_swipe = new QLabel(kSwipeHint, this);
  QFont italic = theme::font(theme::kLabelSmall);
  italic.setItalic(true);
  m_swipe->setFont(italic);
  setMuted(m_swipe);
  header->addWidget(m_swipe);
  column->addLayout(header);
  column->addSpacing(kHeaderGap);
  m_strip = new BandStrip(this);
  column->addWidget(m_strip);
  m_selectedRow = new QWidget(this);
  m_selectedLayout = new QVBoxLayout(m_selectedRow);
  m_selectedLayout->setContentsMargins(0, 4, 0, 0);
  column->addWidget(m_selectedRow);
  rebuildSegments();
  listenTo(repaint);
  updateHeader();
  updateSelectedRow();
}

void Band::setCells(QString label, QList<BenchMapCell> cells, QVariantAnimation* repaint, bool narrow) {
  const bool resized = narrow != m_narrow;
  m_label = std::move(label);
  m_title->setText(m_label);
  const bool same = cells == m_cells;
  m_cells = std::move(cells);
  m_narrow = narrow;
  // Equal cells keep their segment list, so the strip keeps what it drew.
  if (!same || resized) rebuildSegments();
  if (m_selected && *m_selected >= m_cells.size()) m_selected.reset();
  listenTo(repaint);
  if (resized) m_strip->updateGeometry();
  clampOffset();
  updateHeader();
  updateSelectedRow();
  m_strip->update();
}

void Band::rebuildSegments() {
  auto list = std::make_shared<QList<StripSegment>>();
  list->reserve(m_cells.size());
  for (const BenchMapCell& c : m_cells) list->append(segmentFromCell(c, m_scheme));
  m_segments = std::move(list);
}

void Band::listenTo(QVariantAnimation* repaint) {
  if (repaint == m_repaint) return;
  if (m_repaint) disconnect(m_repaint, nullptr, this, nullptr);
  m_repaint = repaint;
  if (repaint) connect(repaint, &QVariantAnimation::valueChanged, this, &Band::onTick);
}

void Band::onTick() {
  const SegmentStripPainter next = painter();
  if (m_lastPainted && !next.shouldRepaint(*m_lastPainted)) return;
  // A strip without pulsing segments draws the same at every opacity.
  if (m_lastPainted && !next.hasPulsing() && next.sameSteadyPart(*m_lastPainted)) return;
  m_strip->update();
}

SegmentStripPainter Band::painter() const {
  return SegmentStripPainter(m_segments, segmentSize(), gap(), m_pulseOpacity ? m_pulseOpacity() : 1.0, m_scheme);
}

double Band::availableWidth() const { return m_strip->width(); }

bool Band::overflows() const { return bandOverflows(contentWidth(), availableWidth()); }

bool Band::showsSwipeHint() const { return overflows(); }

double Band::maxScrollOffset() const {
  if (!overflows()) return 0;
  return std::max(0.0, contentWidth() - availableWidth());
}

void Band::setScrollOffset(double offset) {
  // A strip that fits does not scroll; its stored offset waits unchanged.
  if (!overflows()) return;
  const double clamped = std::clamp(offset, 0.0, maxScrollOffset());
  if (clamped == m_offset) return;
  m_offset = clamped;
  m_strip->update();
}

void Band::clampOffset() {
  if (overflows() && m_offset > maxScrollOffset()) {
    m_offset = maxScrollOffset();
    m_strip->update();
  }
}

std::optional<int> Band::segmentIndexAt(double stripX) const {
  const double x = stripX + (overflows() ? m_offset : 0.0);
  return painter().segmentAt(x);
}

void Band::setSelectedIndex(std::optional<int> index) {
  if (index && (*index < 0 || *index >= m_cells.size())) index.reset();
  if (index == m_selected) return;
  m_selected = index;
  updateSelectedRow();
  emit selectionChanged(m_selected);
}

QString Band::selectedLabel() const {
  if (!m_selected) return QString();
  return m_segments->at(*m_selected).label;
}

void Band::updateHeader() { m_swipe->setVisible(showsSwipeHint()); }

void Band::updateSelectedRow() {
  while (QLayoutItem* item = m_selectedLayout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  m_selectedRow->setVisible(m_selected.has_value());
  if (!m_selected) return;
  const StripSegment& segment = m_segments->at(*m_selected);
  AddressLinkStyle style;
  style.points = theme::kLabelSmall;
  style.iconSize = kSelectedIconSize;
  auto* row = new QWidget(m_selectedRow);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->addWidget(makeAddressLink(segment.address, style, row), 0, Qt::AlignTop);
  line->addWidget(new ClampedLabel(segment.label, kSelectedLines, row), 1);
  m_selectedLayout->addWidget(row);
}

void Band::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  clampOffset();
  updateHeader();
}

}  // namespace bench_map

using namespace bench_map;

IpPoolBenchMap::IpPoolBenchMap(BenchSubnetMapModel model, QWidget* parent) : QWidget(parent) {
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);
  m_head = new QWidget(this);
  m_headLayout = new QVBoxLayout(m_head);
  m_headLayout->setContentsMargins(0, 0, 0, 0);
  m_headLayout->setSpacing(0);
  m_column->addWidget(m_head);
  m_column->addSpacing(kBandsGap);
  m_bands = new QWidget(this);
  m_bandsLayout = new QVBoxLayout(m_bands);
  m_bandsLayout->setContentsMargins(0, 0, 0, 0);
  m_bandsLayout->setSpacing(0);
  m_column->addWidget(m_bands);
  m_flags = layoutFlagsOf(this);
  setModel(std::move(model));
}

IpPoolBenchMap::~IpPoolBenchMap() {
  if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
}

void IpPoolBenchMap::setModel(BenchSubnetMapModel model) {
  m_model = std::move(model);
  syncPulseController();
  rebuild();
}

void IpPoolBenchMap::setLayoutFlags(std::optional<LayoutFlags> flags) {
  m_fixedFlags = flags;
  refreshFlags();
}

double IpPoolBenchMap::pulseOpacity() const {
  if (!m_pulse) return 1.0;
  return pulseOpacityAt(m_pulse->currentValue().toDouble());
}

void IpPoolBenchMap::syncPulseController() {
  const QList<BenchMapCell> all = m_model.allCells();
  const bool anyPulse = std::any_of(all.begin(), all.end(), [](const BenchMapCell& c) { return c.pulse; });
  if (anyPulse) {
    if (!m_pulse) {
      m_pulse = new QVariantAnimation(this);
      m_pulse->setStartValue(0.0);
      m_pulse->setKeyValueAt(0.5, 1.0);
      m_pulse->setEndValue(0.0);
      m_pulse->setDuration(2 * kPulseSweepMs);
      m_pulse->setLoopCount(-1);
    }
    if (m_pulse->state() != QAbstractAnimation::Running) m_pulse->start();
  } else if (m_pulse) {
    m_pulse->stop();
    m_pulse->setCurrentTime(0);
  }
}

void IpPoolBenchMap::rebuild() {
  rebuildHead();
  syncBands();
}

void IpPoolBenchMap::rebuildHead() {
  // The legend depends on the layout only; the banner and the scan line on
  // the model.
  if (!m_legend || m_legendFlags != m_flags) {
    delete m_legend;
    m_legend = new Legend(theme::colorScheme(), m_flags.dense, m_flags.narrow, m_head);
    m_headLayout->insertWidget(0, m_legend);
    m_legendFlags = m_flags;
  }
  while (m_headLayout->count() > 1) {
    QLayoutItem* item = m_headLayout->takeAt(1);
    delete item;
  }
  delete m_banner;
  m_banner = nullptr;
  if (m_model.live) {
    m_headLayout->addSpacing(kBannerGap);
    m_banner = new LivePhaseBanner(*m_model.live, m_head);
    m_headLayout->addWidget(m_banner, 0, Qt::AlignLeft);
  }
  if (m_model.sweptAt) {
    if (!m_scanTime) {
      m_scanTime = new QLabel(m_head);
      m_scanTime->setFont(theme::font(theme::kLabelSmall));
      QPalette p = m_scanTime->palette();
      p.setColor(QPalette::WindowText, theme::kSecondaryText);
      m_scanTime->setPalette(p);
    }
    m_scanTime->setText(scanTimeLine(*m_model.sweptAt));
    m_headLayout->addSpacing(kScanGap);
    m_headLayout->addWidget(m_scanTime);
  } else {
    delete m_scanTime;
    m_scanTime = nullptr;
  }
}

void IpPoolBenchMap::syncBands() {
  const auto opacity = [this] { return pulseOpacity(); };
  const bool narrow = m_flags.narrow;
  const auto sync = [&](Band*& band, const QString& label, QList<BenchMapCell> cells, bool isPool) {
    if (cells.isEmpty()) {
      delete band;
      band = nullptr;
      return;
    }
    if (band)
      band->setCells(label, std::move(cells), m_pulse, narrow);
    else
      band = new Band(label, std::move(cells), theme::colorScheme(), m_pulse, opacity, isPool, narrow, m_bands);
  };
  QList<BenchMapCell> factory = m_model.factoryEncoderCells;
  factory += m_model.factoryDecoderCells;
  sync(m_factory, QString::fromLatin1(kFactoryLabel), std::move(factory), false);
  sync(m_encoders,
       poolBandLabel(QString::fromLatin1(kEncodersLabel), m_model.encoderPoolCells, m_model.encoderSuccessCount(),
                     narrow),
       m_model.encoderPoolCells, true);
  sync(m_decoders,
       poolBandLabel(QString::fromLatin1(kDecodersLabel), m_model.decoderPoolCells, m_model.decoderSuccessCount(),
                     narrow),
       m_model.decoderPoolCells, true);
  while (QLayoutItem* item = m_bandsLayout->takeAt(0)) delete item;
  bool first = true;
  for (Band* band : {m_factory, m_encoders, m_decoders}) {
    if (!band) continue;
    if (!first) m_bandsLayout->addSpacing(kBandGap);
    m_bandsLayout->addWidget(band);
    first = false;
  }
  m_bands->setAccessibleName(bandsAccessibleLabel(m_model));
}

void IpPoolBenchMap::watchWindow() {
  QWidget* top = window();
  if (top == this || top == m_watchedWindow) return;
  if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
  m_watchedWindow = top;
  top->installEventFilter(this);
  refreshFlags();
}

void IpPoolBenchMap::refreshFlags() {
  const LayoutFlags flags = m_fixedFlags ? *m_fixedFlags : layoutFlagsOf(this);
  if (flags == m_flags) return;
  m_flags = flags;
  rebuild();
}

bool IpPoolBenchMap::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_watchedWindow && event->type() == QEvent::Resize) refreshFlags();
  return QWidget::eventFilter(watched, event);
}

bool IpPoolBenchMap::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) watchWindow();
  if (event->type() == QEvent::Resize && window() == this) refreshFlags();
  return QWidget::event(event);
}

}  // namespace brelo::avbp
