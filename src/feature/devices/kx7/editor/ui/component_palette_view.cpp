#include "feature/devices/kx7/editor/ui/component_palette_view.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>
#include <QVBoxLayout>

#include "feature/devices/kx7/editor/canvas_drop_pointer.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {

namespace {

// The palette's chrome: grey entry boxes, the indigo kit entry.
const QColor kPaletteEntryGrey{0x42, 0x42, 0x42};
const QColor kPaletteKitIndigo{0x3F, 0x51, 0xB5};
const QColor kPaletteShadow{0x00, 0x00, 0x00, 0x50};
constexpr double kEntryRadius = 4.0;
constexpr int kEntryIconSize = 24;
constexpr int kEntryHeight = 48;
constexpr int kEntryPadding = 10;

// Up to two lines of `text` in `width`, the last one cut with an ellipsis.
QStringList twoLines(const QString& text, const QFont& font, double width) {
  QStringList lines;
  QTextLayout layout(text, font);
  layout.beginLayout();
  int consumed = 0;
  while (lines.size() < 2) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (lines.size() == 1) {
      const QString rest = text.mid(consumed);
      lines.push_back(QFontMetrics(font).elidedText(rest, Qt::ElideRight, int(width)));
      break;
    }
    lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
    consumed = line.textStart() + line.textLength();
  }
  layout.endLayout();
  return lines;
}

class PresetsHeader : public QWidget {
 public:
  PresetsHeader(int count, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), m_onTap(std::move(onTap)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kEntryPadding, 6, kEntryPadding, 6);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    auto* title = new QLabel(QLatin1String(palette_texts::kPresets), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(theme::kBodyMedium);
    title->setFont(bold);
    auto* subtitle = new QLabel(QLatin1String(palette_texts::kPresetsSubtitle), this);
    QFont small = subtitle->font();
    small.setPixelSize(theme::kBodySmall);
    subtitle->setFont(small);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    auto* number = new QLabel(QString::number(count), this);
    number->setFont(small);
    row->addWidget(number);
    m_chevron = new QLabel(this);
    row->addWidget(m_chevron);
    for (QLabel* l : {title, subtitle, number, m_chevron}) {
      QPalette p = l->palette();
      p.setColor(QPalette::WindowText, theme::kOnSurface);
      l->setPalette(p);
    }
    setCursor(Qt::PointingHandCursor);
  }
  void setExpanded(bool expanded) {
    m_chevron->setPixmap(glyphIcon(expanded ? kIconExpandLess : kIconExpandMore, theme::kOnSurface, 20).pixmap(20, 20));
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
  }

 private:
  std::function<void()> m_onTap;
  QLabel* m_chevron = nullptr;
};

QWidget* divider(QWidget* parent) {
  auto* d = new QWidget(parent);
  d->setFixedHeight(kPaletteDividerHeight);
  return d;
}

}  // namespace

// ---- icons ----

void paintPaletteIcon(QPainter& p, const QRectF& rect, PaletteIcon icon, const QColor& colour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double s = std::min(rect.width(), rect.height());
  const QRectF r(rect.center().x() - s / 2, rect.center().y() - s / 2, s, s);
  const double u = s / 24.0;  // drawn on a 24-unit grid
  const auto at = [&](double x, double y) { return QPointF(r.left() + x * u, r.top() + y * u); };
  const auto box = [&](double x, double y, double w, double h) { return QRectF(at(x, y), QSizeF(w * u, h * u)); };
  QPen pen(colour, 2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case PaletteIcon::radioButtonChecked:
      p.drawEllipse(box(3, 3, 18, 18));
      p.setBrush(colour);
      p.drawEllipse(box(8, 8, 8, 8));
      break;
    case PaletteIcon::textFields:
      p.drawLine(at(3, 5), at(15, 5));
      p.drawLine(at(9, 5), at(9, 19));
      p.drawLine(at(13, 11), at(21, 11));
      p.drawLine(at(17, 11), at(17, 19));
      break;
    case PaletteIcon::arrowDropDown: {
      p.setBrush(colour);
      p.setPen(Qt::NoPen);
      QPolygonF tri{at(6, 9), at(18, 9), at(12, 16)};
      p.drawPolygon(tri);
      break;
    }
    case PaletteIcon::tune:
      for (int i = 0; i < 3; ++i) {
        const double y = 6 + i * 6;
        p.drawLine(at(3, y), at(21, y));
        const double knob = i == 1 ? 15 : 8;
        p.setBrush(colour);
        p.drawEllipse(at(knob, y), 2 * u, 2 * u);
        p.setBrush(Qt::NoBrush);
      }
      break;
    case PaletteIcon::smartButton:
      p.drawRoundedRect(box(2, 7, 20, 10), 3 * u, 3 * u);
      p.setBrush(colour);
      p.drawEllipse(at(16, 12), 2 * u, 2 * u);
      break;
    case PaletteIcon::viewDay:
      p.drawLine(at(3, 4), at(21, 4));
      p.drawRect(box(3, 8, 18, 8));
      p.drawLine(at(3, 20), at(21, 20));
      break;
    case PaletteIcon::image: {
      p.drawRoundedRect(box(3, 3, 18, 18), 2 * u, 2 * u);
      QPolygonF hills{at(5, 18), at(10, 11), at(14, 15), at(16, 13), at(19, 18)};
      p.drawPolyline(hills);
      break;
    }
    case PaletteIcon::videocam: {
      p.drawRoundedRect(box(2, 6, 13, 12), 2 * u, 2 * u);
      QPolygonF lens{at(15, 10), at(22, 6), at(22, 18), at(15, 14)};
      p.drawPolygon(lens);
      break;
    }
    case PaletteIcon::menu:
      for (double y : {6.0, 12.0, 18.0}) p.drawLine(at(3, y), at(21, y));
      break;
    case PaletteIcon::openInNew:
      p.drawPolyline(QPolygonF{at(11, 3), at(3, 3), at(3, 21), at(21, 21), at(21, 13)});
      p.drawLine(at(14, 3), at(21, 3));
      p.drawLine(at(21, 3), at(21, 10));
      p.drawLine(at(21, 3), at(11, 13));
      break;
    case PaletteIcon::devices:
      p.drawRect(box(2, 5, 14, 10));
      p.drawLine(at(5, 19), at(13, 19));
      p.drawRoundedRect(box(17, 8, 5, 11), u, u);
      break;
    case PaletteIcon::swapHoriz:
      p.drawLine(at(3, 8), at(19, 8));
      p.drawPolyline(QPolygonF{at(15, 4), at(19, 8), at(15, 12)});
      p.drawLine(at(5, 16), at(21, 16));
      p.drawPolyline(QPolygonF{at(9, 12), at(5, 16), at(9, 20)});
      break;
    case PaletteIcon::listView:
      for (double y : {6.0, 12.0, 18.0}) {
        p.drawLine(at(3, y), at(5, y));
        p.drawLine(at(9, y), at(21, y));
      }
      break;
    case PaletteIcon::gridOn:
      p.drawRect(box(3, 3, 18, 18));
      p.drawLine(at(9, 3), at(9, 21));
      p.drawLine(at(15, 3), at(15, 21));
      p.drawLine(at(3, 9), at(21, 9));
      p.drawLine(at(3, 15), at(21, 15));
      break;
    case PaletteIcon::inventory:
      p.drawRect(box(3, 8, 18, 13));
      p.drawRect(box(2, 3, 20, 5));
      p.drawLine(at(9, 12), at(15, 12));
      break;
    case PaletteIcon::controlPad:
      // A cross of four arms around the centre.
      p.drawPolygon(QPolygonF{at(9, 2), at(15, 2), at(15, 9), at(22, 9), at(22, 15), at(15, 15), at(15, 22),
                              at(9, 22), at(9, 15), at(2, 15), at(2, 9), at(9, 9)});
      break;
    case PaletteIcon::gamePad:
      p.drawRoundedRect(box(2, 7, 20, 11), 5 * u, 5 * u);
      p.drawLine(at(5.5, 12.5), at(10.5, 12.5));
      p.drawLine(at(8, 10), at(8, 15));
      p.setBrush(colour);
      p.drawEllipse(box(15, 10, 2, 2));
      p.drawEllipse(box(18, 13, 2, 2));
      break;
    case PaletteIcon::dialPad:
      p.setBrush(colour);
      for (double y : {3.0, 9.0, 15.0})
        for (double x : {4.0, 11.0, 18.0}) p.drawEllipse(box(x, y, 3, 3));
      p.drawEllipse(box(11, 20, 3, 3));
      break;
    case PaletteIcon::codeBox:
      p.drawRoundedRect(box(2, 6, 20, 12), 2 * u, 2 * u);
      p.setBrush(colour);
      for (double x : {6.0, 11.0, 16.0}) p.drawEllipse(box(x, 11, 2, 2));
      break;
    case PaletteIcon::fastForward:
      p.setBrush(colour);
      p.drawPolygon(QPolygonF{at(3, 6), at(12, 12), at(3, 18)});
      p.drawPolygon(QPolygonF{at(12, 6), at(21, 12), at(12, 18)});
      break;
    case PaletteIcon::volumeUp:
      p.setBrush(colour);
      p.drawPolygon(QPolygonF{at(3, 9), at(7, 9), at(12, 4), at(12, 20), at(7, 15), at(3, 15)});
      p.setBrush(Qt::NoBrush);
      p.drawArc(box(10, 8, 6, 8), -60 * 16, 120 * 16);
      p.drawArc(box(10, 4, 11, 16), -60 * 16, 120 * 16);
      break;
    case PaletteIcon::grid3x3:
      p.drawLine(at(9, 3), at(9, 21));
      p.drawLine(at(15, 3), at(15, 21));
      p.drawLine(at(3, 9), at(21, 9));
      p.drawLine(at(3, 15), at(21, 15));
      break;
    case PaletteIcon::television:
      p.drawRoundedRect(box(2, 5, 20, 13), 2 * u, 2 * u);
      p.drawLine(at(8, 21), at(16, 21));
      p.drawLine(at(9, 2), at(12, 5));
      p.drawLine(at(15, 2), at(12, 5));
      break;
  }
  p.restore();
}

// ---- entries ----

PaletteEntryWidget::PaletteEntryWidget(Kind kind, QString label, PaletteIcon icon,
                                       std::function<ComponentPtr()> createComponent, std::function<void()> onTap,
                                       QWidget* parent)
    : QWidget(parent), m_kind(kind), m_label(std::move(label)), m_icon(icon), m_onTap(std::move(onTap)) {
  setObjectName(QLatin1String(palette_texts::kItemKeyPrefix) + m_label);
  setMinimumHeight(kEntryHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  if (kind == Kind::draggable) {
    QPointer<PaletteEntryWidget> self(this);
    m_drag = std::make_unique<PaletteItemDrag>(std::move(createComponent), CanvasDropPointer::instance(), [self] {
      if (self) self->update();
    });
  } else {
    setCursor(Qt::PointingHandCursor);
  }
}

void PaletteEntryWidget::setDropPlacement(std::function<ComponentPtr()> standIn,
                                          std::function<void(const QPointF&)> placeAt) {
  cancelDrag();
  QPointer<PaletteEntryWidget> self(this);
  m_drag = std::make_unique<PaletteItemDrag>(std::move(standIn), CanvasDropPointer::instance(), [self] {
    if (self) self->update();
  }, std::move(placeAt));
}

QSize PaletteEntryWidget::sizeHint() const { return QSize(kComponentPaletteWidth - 16, kEntryHeight); }

QPointF PaletteEntryWidget::windowPos(QPointF local) const {
  return QPointF(mapTo(window(), QPoint(0, 0))) + local;
}

void PaletteEntryWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -2);
  if (!isDragging()) {
    p.setPen(Qt::NoPen);
    p.setBrush(kPaletteShadow);
    p.drawRoundedRect(box.translated(0, 1.5), kEntryRadius, kEntryRadius);
    p.setBrush(m_kind == Kind::highlightedTap ? kPaletteKitIndigo : kPaletteEntryGrey);
    p.drawRoundedRect(box, kEntryRadius, kEntryRadius);
  }
  const QRectF iconRect(box.left() + kEntryPadding, box.center().y() - kEntryIconSize / 2.0, kEntryIconSize,
                        kEntryIconSize);
  paintPaletteIcon(p, iconRect, m_icon, theme::kOnSurface);

  QFont font = this->font();
  font.setPixelSize(theme::kLabelLarge);
  p.setFont(font);
  p.setPen(theme::kOnSurface);
  const double textLeft = iconRect.right() + kEntryPadding;
  const double textWidth = box.right() - kEntryPadding - textLeft;
  const QStringList lines = twoLines(m_label, font, textWidth);
  const QFontMetricsF fm(font);
  const double total = fm.height() * lines.size();
  double y = box.center().y() - total / 2 + fm.ascent();
  for (const QString& line : lines) {
    p.drawText(QPointF(textLeft, y), line);
    y += fm.height();
  }
}

void PaletteEntryWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  m_pressed = true;
  m_pressPos = m_lastPos = event->position();
  m_axis = PaletteDragAxis::undecided;
  event->accept();
}

void PaletteEntryWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pressed) return QWidget::mouseMoveEvent(event);
  const QPointF pos = event->position();
  if (m_axis == PaletteDragAxis::undecided) {
    const double slop = QApplication::styleHints()->startDragDistance();
    m_axis = paletteDragAxis(m_pressPos, pos, slop);
    if (m_axis == PaletteDragAxis::horizontal && m_drag) m_drag->start(windowPos(pos), isVisible());
  }
  if (m_axis == PaletteDragAxis::horizontal && m_drag) {
    m_drag->update(windowPos(pos));
  } else if (m_axis == PaletteDragAxis::vertical && m_scrollBy) {
    m_scrollBy(m_lastPos.y() - pos.y());
  }
  m_lastPos = pos;
  event->accept();
}

void PaletteEntryWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_pressed) return QWidget::mouseReleaseEvent(event);
  m_pressed = false;
  const PaletteDragAxis axis = m_axis;
  m_axis = PaletteDragAxis::undecided;
  if (m_drag && m_drag->isDragging()) {
    QPointer<PaletteEntryWidget> self(this);
    m_drag->end(windowPos(event->position()), isVisible());
    if (!self) return;
  } else if (axis == PaletteDragAxis::undecided && m_onTap &&
             rect().contains(event->position().toPoint())) {
    m_onTap();
    return;
  }
  event->accept();
}

void PaletteEntryWidget::cancelDrag() {
  m_pressed = false;
  m_axis = PaletteDragAxis::undecided;
  if (m_drag && m_drag->isDragging()) m_drag->cancel(isVisible());
}

void PaletteEntryWidget::changeEvent(QEvent* event) {
  // Disabled, or the window lost the mouse to another one: no release will
  // come, so the drag ends here instead of holding the shared pointer.
  const bool lost = (event->type() == QEvent::EnabledChange && !isEnabled()) ||
                    (event->type() == QEvent::ActivationChange && !isActiveWindow());
  if (lost) cancelDrag();
  QWidget::changeEvent(event);
}

void PaletteEntryWidget::hideEvent(QHideEvent* event) {
  // The side panel collapsed or the page left mid-drag.
  cancelDrag();
  QWidget::hideEvent(event);
}

// ---- the palette ----

ComponentPaletteView::ComponentPaletteView(ComponentPaletteInputs inputs, QList<PalettePresetDefinition> presets,
                                           QWidget* parent)
    : QScrollArea(parent), m_palette(std::move(inputs)) {
  setFixedWidth(kComponentPaletteWidth);
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The side panel's colour shows through.
  viewport()->setAutoFillBackground(false);
  auto* content = new QWidget(this);
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);
  QPointer<ComponentPaletteView> self(this);
  const auto scrollBy = [self](double dy) {
    if (self) self->verticalScrollBar()->setValue(self->verticalScrollBar()->value() + int(std::lround(dy)));
  };

  for (const DraggablePaletteItem& item : m_palette.draggableItems()) {
    auto* e = new PaletteEntryWidget(PaletteEntryWidget::Kind::draggable, item.label, item.icon, item.createComponent,
                                     {}, content);
    e->setVerticalScroll(scrollBy);
    column->addWidget(e);
  }
  column->addWidget(divider(content));
  const ComponentPalette* palette = &m_palette;
  for (bool grid : {false, true}) {
    auto* e = new PaletteEntryWidget(
        PaletteEntryWidget::Kind::tap, QLatin1String(grid ? palette_texts::kGrid : palette_texts::kRow),
        grid ? PaletteIcon::gridOn : PaletteIcon::listView, {}, [palette, grid] { palette->requestRowGrid(grid); },
        content);
    // Dragged like the other entries: the set is made where it is dropped.
    e->setDropPlacement([grid] { return ComponentPalette::createRowGridStandIn(grid); },
                        [self, grid](const QPointF& topLeft) {
                          if (self) self->m_palette.requestRowGrid(grid, topLeft);
                        });
    e->setVerticalScroll(scrollBy);
    column->addWidget(e);
  }
  column->addWidget(divider(content));

  auto* section = new QWidget(content);
  section->setObjectName(QLatin1String(palette_texts::kPresetsSectionKey));
  auto* sectionColumn = new QVBoxLayout(section);
  sectionColumn->setContentsMargins(0, 0, 0, 0);
  sectionColumn->setSpacing(6);
  auto* header = new PresetsHeader(int(presets.size()), [self] {
    if (self) self->setPresetsExpanded(!self->presetsExpanded());
  }, section);
  m_presetsHeader = header;
  sectionColumn->addWidget(header);
  m_presetsBody = new QWidget(section);
  auto* bodyColumn = new QVBoxLayout(m_presetsBody);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bodyColumn->setSpacing(6);
  bodyColumn->addWidget(new PaletteEntryWidget(
      PaletteEntryWidget::Kind::highlightedTap, QLatin1String(palette_texts::kLayoutKits), PaletteIcon::inventory, {},
      [palette] { palette->openLayoutKitCatalog(); }, m_presetsBody));
  for (const PalettePresetDefinition& preset : presets) {
    bodyColumn->addWidget(new PaletteEntryWidget(
        PaletteEntryWidget::Kind::tap, preset.label, preset.icon, {},
        [self, preset] {
          if (!self) return;
          ComponentPalette::placePreset(self->m_palette.inputs(), preset, self.data(),
                                        [self] { return self && self->isVisible(); });
        },
        m_presetsBody));
  }
  sectionColumn->addWidget(m_presetsBody);
  column->addWidget(section);
  column->addStretch(1);
  setWidget(content);
  setPresetsExpanded(false);
}

PaletteEntryWidget* ComponentPaletteView::entry(const QString& label) const {
  return widget()->findChild<PaletteEntryWidget*>(QLatin1String(palette_texts::kItemKeyPrefix) + label);
}

bool ComponentPaletteView::presetsExpanded() const { return !m_presetsBody->isHidden(); }

void ComponentPaletteView::setPresetsExpanded(bool expanded) {
  // Collapsed, the section keeps its entries; they are only hidden.
  m_presetsBody->setVisible(expanded);
  static_cast<PresetsHeader*>(m_presetsHeader)->setExpanded(expanded);
}

}  // namespace brelo::kx7
