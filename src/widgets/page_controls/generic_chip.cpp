#include "widgets/page_controls/generic_chip.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/page_controls/control_style.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo {

namespace {

constexpr int kChipPad = 8;
constexpr int kBadge = 24;
constexpr int kLabelMaxHeight = 44;
constexpr int kChipHeight = kLabelMaxHeight + 2 * kChipPad;
constexpr int kOutputLabelMin = 40;

// A quarter of the window the chip is shown in (chips size with the window).
int quarterWindow(const QWidget* w) {
  const QWidget* top = w->window();
  return std::max(kOutputLabelMin, (top ? top->width() : 800) / 4);
}

void paintChipFrame(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border) {
  QPainterPath path;
  path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  p.fillPath(path, fill);
  p.setPen(QPen(border, 1));
  p.drawPath(path);
}

void paintBadgeNumber(QPainter& p, const QRectF& badge, const QString& text, const QColor& color) {
  p.setFont(theme::font(12, true));
  p.setPen(color);
  p.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, text);
}

// A glyph of the icon font filling `box`.
void paintGlyph(QPainter& p, const QRectF& box, ushort glyph, const QColor& color) {
  p.save();
  p.setFont(iconFont(static_cast<int>(box.height())));
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, QString(QChar(glyph)));
  p.restore();
}

// The TV icon behind an output's number.
void paintScreenIcon(QPainter& p, const QRectF& box, const QColor& color) { paintGlyph(p, box, kIconTv, color); }

}  // namespace

// --- chips ---

InputChip::InputChip(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void InputChip::setView(const InputChipView& view) {
  m_view = view;
  setToolTip(view.tooltip);
  setAccessibleName(view.name);
  updateGeometry();
  update();
}

QSize InputChip::sizeHint() const { return {kChipPad * 3 + kBadge + quarterWindow(this), kChipHeight}; }

void InputChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool sel = m_view.selected;
  paintChipFrame(p, rect(), sel ? controls::kInputOrange : theme::kPrimaryContainer, controls::kInputOrange);
  const QRectF badge(kChipPad, (height() - kBadge) / 2.0, kBadge, kBadge);
  paintGlyph(p, badge, kIconCircle, sel ? QColor(Qt::white) : controls::kInputOrange);
  paintBadgeNumber(p, badge, m_view.key, theme::kPrimaryContainer);
  const QRectF label(badge.right() + kChipPad, (height() - kLabelMaxHeight) / 2.0, quarterWindow(this),
                     kLabelMaxHeight);
  p.setClipRect(label);
  p.setFont(theme::font(theme::kBodyMedium));
  p.setPen(theme::kOnPrimaryContainer);
  p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextWrapAnywhere, m_view.name);
}

OutputChip::OutputChip(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void OutputChip::setView(const OutputChipView& view) {
  m_view = view;
  setAccessibleName(view.name);
  updateGeometry();
  update();
}

QSize OutputChip::sizeHint() const { return {kChipPad * 3 + kBadge + quarterWindow(this), kChipHeight}; }

void OutputChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool sel = m_view.selected;
  paintChipFrame(p, rect(), sel ? controls::kOutputBlue : theme::kPrimaryContainer, controls::kOutputBlue);
  const QRectF badge(kChipPad, (height() - kBadge) / 2.0, kBadge, kBadge);
  paintScreenIcon(p, badge, sel ? QColor(Qt::white) : controls::kLightBlue);
  paintBadgeNumber(p, badge.adjusted(0, -2, 0, -2), m_view.key, theme::kOnPrimaryContainer);

  const QRectF label(badge.right() + kChipPad, (height() - kLabelMaxHeight) / 2.0, quarterWindow(this),
                     kLabelMaxHeight);
  p.setClipRect(label);
  const QFont nameFont = theme::font(theme::kBodyMedium);
  const QFontMetrics fm(nameFont);
  p.setFont(nameFont);
  p.setPen(theme::kOnPrimaryContainer);
  const QRectF nameLine(label.x(), label.y() + 2, label.width(), label.height() / 2 - 2);
  p.drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             fm.elidedText(m_view.name, Qt::ElideRight, static_cast<int>(label.width())));
  const QColor sourceColor = sel ? QColor(Qt::white) : theme::withOpacity(Qt::white, 0.5);
  const QFont small = theme::font(theme::kBodySmall);
  p.setFont(small);
  p.setPen(sourceColor);
  const QRectF sourceLine(label.x(), label.center().y(), label.width(), label.height() / 2 - 2);
  // A small left-pointing arrow icon, then the source.
  const qreal arrow = QFontMetricsF(small).height();
  paintGlyph(p, QRectF(sourceLine.x(), sourceLine.center().y() - arrow / 2, arrow, arrow), kIconArrowBack, sourceColor);
  p.setFont(small);
  const QRectF sourceText = sourceLine.adjusted(arrow + 2, 0, 0, 0);
  p.drawText(sourceText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QFontMetrics(small).elidedText(m_view.source, Qt::ElideRight, static_cast<int>(sourceText.width())));
}

// --- matrices ---

namespace {

template <typename Matrix>
void bindRefresh(Matrix* matrix, const DriverPtr& device, QMetaObject::Connection& connection) {
  QObject::disconnect(connection);
  if (device) connection = QObject::connect(&device->refresh, &IntNotifier::changed, matrix, [matrix] { matrix->rebuild(); });
}

void spaceChips(ChipFlowLayout* layout, const QWidget* w) {
  const QWidget* top = w->window();
  const QSize s = top ? top->size() : QSize(800, 600);
  layout->setSpacings(std::max(2, s.width() / 100), std::max(2, s.height() / 100));
}

}  // namespace

RoutingChipMatrix::RoutingChipMatrix(QWidget* parent) : QWidget(parent), m_layout(new ChipFlowLayout(this)) {}

void RoutingChipMatrix::setDevice(DriverPtr device) {
  if (device == m_device && m_device) return rebuild();
  m_device = std::move(device);
  bindRefresh(this, m_device, m_refresh);
  rebuild();
}

template <class Chip, class View>
void RoutingChipMatrix::showViews(QList<Chip*>& chips, const QList<View>& views) {
  if (views.size() != chips.size()) {
    qDeleteAll(chips);
    chips.clear();
    for (qsizetype i = 0; i < views.size(); ++i) {
      auto* chip = new Chip(this);
      connect(chip, &QAbstractButton::clicked, this, [this, chip] { handleTap(chip->view().position); });
      m_layout->addWidget(chip);
      chips << chip;
    }
  }
  for (qsizetype i = 0; i < views.size(); ++i) chips[i]->setView(views[i]);
  spaceChips(m_layout, this);
}

void RoutingChipMatrix::handleTap(const QString& position) {
  if (!m_device) return;
  tapChip(position);
  rebuild();
}

void RoutingChipMatrix::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  spaceChips(m_layout, this);
}

InputChipMatrix::InputChipMatrix(DriverPtr device, QWidget* parent) : RoutingChipMatrix(parent) {
  setDevice(std::move(device));
}

void InputChipMatrix::rebuild() {
  showViews(m_chips, device() ? inputChipViews(*device()) : QList<InputChipView>());
}

void InputChipMatrix::tapChip(const QString& position) { tapInputChip(*device(), position); }

OutputChipMatrix::OutputChipMatrix(DriverPtr device, QWidget* parent) : RoutingChipMatrix(parent) {
  setDevice(std::move(device));
}

void OutputChipMatrix::rebuild() {
  showViews(m_chips, device() ? outputChipViews(*device()) : QList<OutputChipView>());
}

void OutputChipMatrix::tapChip(const QString& position) { tapOutputChip(*device(), position); }

}  // namespace brelo
