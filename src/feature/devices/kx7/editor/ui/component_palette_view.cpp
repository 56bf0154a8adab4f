#include "feature/devices/kx7/editor/ui/component_palette_view.h"

#include <cmath>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>
#include <QVBoxLayout>

#include "feature/devices/kx7/editor/canvas_drop_pointer.h"
#include "widgets/dialog_surface.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {

namespace {

// The palette's chrome: grey entry boxes, the indigo kit entry.
const QColor kPaletteEntryGrey = theme::kGrey800;
const QColor kPaletteKitIndigo = theme::kIndigo;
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

// The space between entries; a divider's height counts it on both sides.
constexpr int kEntrySpacing = 6;

// A thin rule across the list, centred in a gap of kPaletteDividerHeight
// from one entry to the next (the list's spacing on both sides included).
class PaletteDivider : public QWidget {
 public:
  explicit PaletteDivider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kPaletteDividerHeight - 2 * kEntrySpacing);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, height() / 2, width(), 1), theme::kFaintLine);
  }
};

QWidget* divider(QWidget* parent) { return new PaletteDivider(parent); }

}  // namespace

// ---- icons ----

ushort paletteIconGlyph(PaletteIcon icon) {
  switch (icon) {
    case PaletteIcon::radioButtonChecked: return kIconRadioButtonChecked;
    case PaletteIcon::textFields: return kIconTextFields;
    case PaletteIcon::arrowDropDown: return kIconArrowDropDown;
    case PaletteIcon::tune: return kIconTune;
    case PaletteIcon::smartButton: return kIconSmartButton;
    case PaletteIcon::viewDay: return kIconViewDay;
    case PaletteIcon::image: return kIconImage;
    case PaletteIcon::videocam: return kIconVideocam;
    case PaletteIcon::menu: return kIconMenu;
    case PaletteIcon::openInNew: return kIconOpenInNew;
    case PaletteIcon::devices: return kIconDevices;
    case PaletteIcon::swapHoriz: return kIconSwapHoriz;
    case PaletteIcon::listView: return kIconViewList;
    case PaletteIcon::gridOn: return kIconGridOn;
    case PaletteIcon::inventory: return kIconInventory2;
    case PaletteIcon::controlPad: return kIconControlCamera;
    case PaletteIcon::gamePad: return kIconGamepad;
    case PaletteIcon::dialPad: return kIconDialpad;
    case PaletteIcon::codeBox: return kIconPin;
    case PaletteIcon::fastForward: return kIconFastForward;
    case PaletteIcon::volumeUp: return kIconVolumeUp;
    case PaletteIcon::grid3x3: return kIconGrid3x3;
    case PaletteIcon::television: return kIconTv;
  }
  return kIconRadioButtonChecked;
}

void paintPaletteIcon(QPainter& p, const QRectF& rect, PaletteIcon icon, const QColor& colour) {
  const int size = int(std::lround(std::min(rect.width(), rect.height())));
  paintGlyph(p, paletteIconGlyph(icon), rect, size, colour);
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
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(kEntrySpacing);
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
  sectionColumn->setSpacing(kEntrySpacing);
  auto* header = new PresetsHeader(int(presets.size()), [self] {
    if (self) self->setPresetsExpanded(!self->presetsExpanded());
  }, section);
  m_presetsHeader = header;
  sectionColumn->addWidget(header);
  m_presetsBody = new QWidget(section);
  auto* bodyColumn = new QVBoxLayout(m_presetsBody);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bodyColumn->setSpacing(kEntrySpacing);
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
  // The side panel's colour shows through (setWidget turned the page's fill on).
  onDialogSurface(this);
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
