#include "widgets/switch/custom_chip.h"

#include <algorithm>

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/control_style.h"
#include "widgets/theme.h"

namespace brelo {

namespace {
constexpr int kSwitchChipWidth = 120;  // the narrowest chip; a longer name widens it
constexpr int kSwitchChipMaxWidth = 320;  // past this a name is cut (whole in the tool tip)
constexpr int kSwitchIcon = 16;
constexpr int kSwitchGap = 5;
constexpr int kSwitchPad = 8;
constexpr double kSwitchRadius = 8;

// A rounded box whose corners along `joined` are square.
QPainterPath chipOutline(const QRectF& r, double radius, std::optional<Qt::Edge> joined) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  if (!joined) return path;
  QRectF half = r;
  switch (*joined) {
    case Qt::TopEdge: half.setBottom(r.center().y()); break;
    case Qt::BottomEdge: half.setTop(r.center().y()); break;
    case Qt::LeftEdge: half.setRight(r.center().x()); break;
    case Qt::RightEdge: half.setLeft(r.center().x()); break;
  }
  QPainterPath square;
  square.addRect(half);
  return path.united(square).simplified();
}
}  // namespace

SwitchChip::SwitchChip(int index, QIcon icon, QColor color, QString label, QString connections, bool selected,
                       OnSelected onSelected, QString kind, DriverPtr device, QWidget* parent)
    : QAbstractButton(parent),
      m_index(index),
      m_icon(std::move(icon)),
      m_color(std::move(color)),
      m_label(std::move(label)),
      m_connections(std::move(connections)),
      m_selected(selected),
      m_onSelected(std::move(onSelected)),
      m_kind(std::move(kind)),
      m_device(std::move(device)),
      m_selectedColor(m_kind == QLatin1String(SwitchChipTexts::kInPort) ? controls::kInputOrange : controls::kOutputBlue),
      m_initialSelected(selected) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The chip stands off the page; pressed, it sinks halfway.
  m_shadow = new QGraphicsDropShadowEffect(this);
  m_shadow->setColor(theme::withOpacity(QColor(Qt::black), 0.6));
  setGraphicsEffect(m_shadow);
  applyElevation();
  connect(this, &QAbstractButton::pressed, this, &SwitchChip::applyElevation);
  connect(this, &QAbstractButton::released, this, &SwitchChip::applyElevation);
  connect(this, &QAbstractButton::clicked, this, &SwitchChip::handleClick);
  setAccessibleName(shownLabel());
  refreshToolTip();
}

void SwitchChip::setJoinedEdge(std::optional<Qt::Edge> edge) {
  m_joinedEdge = edge;
  QWidget::update();
}

int SwitchChip::elevation() const { return isDown() ? kPressedElevation : kElevation; }

void SwitchChip::applyElevation() {
  const int e = elevation();
  m_shadow->setBlurRadius(2.0 * e);
  m_shadow->setOffset(0, e / 3.0);
}

void SwitchChip::setArguments(int index, QIcon icon, QColor color, QString label, QString connections, bool selected,
                        OnSelected onSelected, QString kind, DriverPtr device) {
  m_index = index;
  m_icon = std::move(icon);
  m_color = std::move(color);
  m_label = std::move(label);
  m_connections = std::move(connections);
  m_selected = selected;
  m_onSelected = std::move(onSelected);
  m_kind = std::move(kind);
  m_device = std::move(device);
  setAccessibleName(shownLabel());
  refreshToolTip();
  updateGeometry();
  QWidget::update();
}

QString SwitchChip::labelText(int index, const QString& label) {
  return label.isEmpty() ? QString::fromLatin1(SwitchChipTexts::kUnnamedPrefix) + QString::number(index + 1) : label;
}

QString SwitchChip::connectionsLine(const QString& connections) {
  QString s = connections;
  if (s.startsWith(QLatin1Char('['))) s.remove(0, 1);
  if (s.endsWith(QLatin1Char(']'))) s.chop(1);
  return s;
}

int SwitchChip::textWidth() const {
  const QFontMetrics bold(theme::font(theme::kBodyMedium, true));
  int first = bold.horizontalAdvance(shownLabel()) + 1;
  if (isOutput()) first += kSwitchIcon + kSwitchGap;
  int second = 0;
  if (isOutput()) second = QFontMetrics(theme::font(theme::kBodySmall)).horizontalAdvance(shownConnections()) + 1;
  return std::max(first, second);
}

QSize SwitchChip::sizeHint() const {
  const int line = QFontMetrics(theme::font(theme::kBodyMedium, true)).height();
  // 120 wide, or as wide as the name and the links need: the labels are set
  // in the page's point sizes, in which a bold "Output24" alone takes more
  // than a 120-wide chip holds beside its icon, and numbered ports cut to
  // "Outp…" could no longer be told apart.
  const int width = std::clamp(textWidth() + 2 * kSwitchPad, kSwitchChipWidth, kSwitchChipMaxWidth);
  return {width, kSwitchPad * 2 + line * (isOutput() ? 2 : 1) + (isOutput() ? 2 : 0)};
}

QSize SwitchChip::minimumSizeHint() const {
  // A narrow column may take a long name's chip down to the narrowest chip,
  // cutting the name, rather than run past its edge.
  return {kSwitchChipWidth, sizeHint().height()};
}

void SwitchChip::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  refreshToolTip();
}

void SwitchChip::refreshToolTip() {
  // A name or links line cut at the chip's width is whole in the tool tip.
  const bool cut = textWidth() + 2 * kSwitchPad > width();
  setToolTip(cut ? (isOutput() && !shownConnections().isEmpty() ? shownLabel() + QLatin1Char('\n') + shownConnections()
                                                                 : shownLabel())
                 : QString());
}

void SwitchChip::handleClick() {
  if (m_onSelected) m_onSelected(m_selected, m_index, m_kind, m_device);
}

void SwitchChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool sel = shownSelected();
  const QPainterPath path = chipOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kSwitchRadius, m_joinedEdge);
  p.fillPath(path, sel ? m_selectedColor : theme::kPrimaryContainer);
  p.setPen(QPen(m_selected ? m_selectedColor : controls::kSoftBorder, 1));
  p.drawPath(path);

  const QColor fg = m_selected ? theme::kPrimaryContainer : m_color;
  const QFont bold = theme::font(theme::kBodyMedium, true);
  const int line = QFontMetrics(bold).height();
  int x = kSwitchPad;
  const QRect first(x, kSwitchPad, width() - 2 * kSwitchPad, line);
  if (isOutput()) {
    const QRect iconBox(x, first.center().y() - kSwitchIcon / 2, kSwitchIcon, kSwitchIcon);
    if (!m_icon.isNull()) {
      // Tint the icon with the text colour.
      QPixmap pm = m_icon.pixmap(kSwitchIcon, kSwitchIcon);
      QPainter tint(&pm);
      tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
      tint.fillRect(pm.rect(), fg);
      tint.end();
      p.drawPixmap(iconBox, pm);
    } else {
      // No icon given: the TV glyph, so outputs still read as outputs.
      paintGlyph(p, kIconTv, iconBox, kSwitchIcon, fg);
    }
    x += kSwitchIcon + kSwitchGap;
  }
  p.setFont(bold);
  p.setPen(fg);
  const QRect labelBox(x, first.y(), width() - x - kSwitchPad, line);
  p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QFontMetrics(bold).elidedText(shownLabel(), Qt::ElideRight, labelBox.width()));
  if (isOutput()) {
    const QFont small = theme::font(theme::kBodySmall);
    p.setFont(small);
    p.setPen(m_selected ? theme::kSurface : controls::kInputOrange);
    const QRect second(kSwitchPad, first.bottom() + 2, width() - 2 * kSwitchPad, line);
    p.drawText(second, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(small).elidedText(shownConnections(), Qt::ElideRight, second.width()));
  }
}

}  // namespace brelo
