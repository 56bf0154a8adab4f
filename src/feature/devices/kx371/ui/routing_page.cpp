#include "feature/devices/kx371/ui/routing_page.h"

#include <algorithm>

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/user_lock.h"
#include "feature/devices/kx371/constants.h"
#include "feature/devices/kx371/device.h"
#include "feature/devices/kx371/level_box.h"
#include "feature/devices/kx371/main_page_controller.h"
#include "feature/devices/kx371/page_logic.h"
#include "feature/devices/kx371/routing.h"
#include "widgets/elided_label.h"
#include "feature/devices/kx371/ui/level_widgets.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::kx371 {

namespace routing_page_detail {

constexpr int kNameColumnWidth = 100;
constexpr int kStripControlWidth = 120;
// A strip grows to show its whole output name, up to this width; the row scrolls.
constexpr int kStripControlMaxWidth = 200;
constexpr int kCellHeight = 36;
// A turned name takes at most this height; a longer one is cut.
constexpr int kTurnedHeaderMaxHeight = 120;
constexpr int kHeaderPadding = 4;
constexpr const char* kRoutingClose = "Close";
constexpr const char* kOutputVolumeTitle = "Output Volume: ";
constexpr const char* kOutputVolumeKey = "outputVolumeModal";

// The width a name button of the name column gives its text: the column less
// the padding and border its style keeps around the text, with the font the
// style sheet sets (read after polishing, not the font before it).
int nameButtonRoom(QPushButton* button, int height) {
  button->ensurePolished();
  QStyleOptionButton option;
  option.initFrom(button);
  option.features = QStyleOptionButton::Flat;
  option.text = button->text();
  option.rect = QRect(0, 0, kNameColumnWidth, height);
  return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

QString cellStyle(bool routed) {
  const QColor bg = routed ? theme::kPrimary : theme::kGrey;
  return QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:2px;}").arg(bg.name(), theme::kOnPrimary.name());
}

int cellIndex(const PortEntry& e) { return (e.number > 0 ? e.number : 1) - 1; }

}  // namespace routing_page_detail
using namespace routing_page_detail;

VolumeSliderVertical::VolumeSliderVertical(std::shared_ptr<Device> device, QString key, bool hideSlider,
                                           QPointer<PageContext> context, QWidget* parent)
    : QFrame(parent), m_device(std::move(device)), m_key(std::move(key)) {
  setObjectName(QStringLiteral("kx371StripControl"));
  // Framed in the cards' outline: the style's own panel does not show on the dark surface.
  setProperty("stripControl", true);
  setStyleSheet(QStringLiteral("QFrame[stripControl=\"true\"]{border:1px solid %1;border-radius:4px;}").arg(theme::kCardOutline.name()));
  const int index = m_key.toInt() - 1;
  m_control = new LevelControl(m_device, BoxKind::stripOutput, LevelTarget{QLatin1String(keys::kOutputs), m_key, index, false},
                               context, this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  m_name = new QLabel(this);
  m_name->setAlignment(Qt::AlignCenter);
  column->addWidget(m_name);
  m_box = new LevelEdit(m_control, this);
  m_box->setFixedWidth(64);
  column->addWidget(m_box, 0, Qt::AlignHCenter);
  if (!hideSlider) {
    m_slider = new LevelSlider(m_control, Qt::Vertical, true, this);
    column->addWidget(m_slider, 1, Qt::AlignHCenter);
  }
  setFixedWidth(kStripControlWidth);
  redraw();
}

void VolumeSliderVertical::redraw() {
  const Json& outs = m_device->ports()[keys::kOutputs];
  const std::string k = m_key.toStdString();
  const QString name = portLabel(outs.contains(k) ? outs[k] : Json(), texts::kOutputPrefix, m_key);
  m_fullName = name;
  fitName();
  m_name->setToolTip(name);
  m_control->recordChanged();
  if (m_slider) m_slider->sync();
}

void VolumeSliderVertical::fitName() {
  // As wide as the name needs ("Hearing loop" whole), within bounds: the
  // name has the strip less its margins and frame, in the font it is drawn with.
  if (!m_name) return;
  m_name->ensurePolished();
  const int around = 8 + 2 * frameWidth();
  const QFontMetrics metrics = m_name->fontMetrics();
  // Two pixels more: the advance is rounded, the cut measures exactly.
  const int width = std::clamp(metrics.horizontalAdvance(m_fullName) + around + 2, kStripControlWidth, kStripControlMaxWidth);
  setFixedWidth(width);
  m_name->setText(metrics.elidedText(m_fullName, Qt::ElideRight, width - around));
}

void VolumeSliderVertical::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // The page's font arrives after the strip is built.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitName();
}

OutputVolumeModal::OutputVolumeModal(std::shared_ptr<Device> device, QString outputKey, QPointer<PageContext> context,
                                     QWidget* parent, QSize screen)
    : QDialog(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx371OutputVolumeModal"));
  if (screen.isEmpty()) screen = parent && parent->window() ? parent->window()->size() : QSize(800, 600);
  m_landscape = screen.height() > 0 && double(screen.width()) / screen.height() > 1.0;
  const Json& outs = m_device->ports()[keys::kOutputs];
  const std::string k = outputKey.toStdString();
  const QString name = outs.contains(k) && outs[k].contains(keys::kName) ? jsonValueText(outs[k][keys::kName]) : QString();
  setWindowTitle(QLatin1String(kOutputVolumeTitle) + name);
  auto* column = new QVBoxLayout(this);
  auto* title = new QLabel(QLatin1String(kOutputVolumeTitle) + name, this);
  title->setFont(theme::font(theme::kTitleMedium));
  column->addWidget(title);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  auto* body = new QWidget(scroll);
  auto* rows = new QGridLayout(body);
  const BoxKind kind = m_landscape ? BoxKind::dialogLandscape : BoxKind::dialogPortrait;
  for (int i = 0; i < m_device->inputCount; ++i) {
    auto* control = new LevelControl(m_device, kind, LevelTarget{QLatin1String(keys::kOutputs), outputKey, i, true}, context, this);
    rows->addWidget(new QLabel(QStringLiteral("Input %1").arg(i + 1), body), i, 0);
    auto* slider = new LevelSlider(control, Qt::Horizontal, m_landscape, body);
    rows->addWidget(slider, i, 1);
    auto* box = new LevelEdit(control, body);
    box->setFixedWidth(64);
    rows->addWidget(box, i, 2);
    m_rows << control;
    m_boxes << box;
  }
  rows->setColumnStretch(1, 1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  m_close = new QPushButton(QString::fromLatin1(kRoutingClose), this);
  connect(m_close, &QPushButton::clicked, this, [this] {
    m_device->refresh.increment();
    accept();
  });
  column->addWidget(m_close, 0, Qt::AlignRight);
  resize(static_cast<int>(screen.width() * (m_landscape ? 0.5 : 0.75)), static_cast<int>(screen.height() * 0.8));
}

InputHeader::InputHeader(QString text, bool turned, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_turned(turned) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setToolTip(m_text);
}

void InputHeader::setTurned(bool turned) {
  if (turned == m_turned) return;
  m_turned = turned;
  updateGeometry();
  update();
}

QString InputHeader::shownText() const {
  const int room = (m_turned ? height() : width()) - 2 * kHeaderPadding;
  return fontMetrics().elidedText(m_text, Qt::ElideRight, std::max(0, room));
}

QSize InputHeader::sizeHint() const {
  const QFontMetrics fm = fontMetrics();
  const int thick = fm.height() + 2 * kHeaderPadding;
  if (!m_turned) return {24, thick};
  return {thick, std::min(fm.horizontalAdvance(m_text) + 2 * kHeaderPadding + 1, kTurnedHeaderMaxHeight)};
}

QSize InputHeader::minimumSizeHint() const { return {24, sizeHint().height()}; }

void InputHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  const QString text = shownText();
  if (!m_turned) {
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text);
    return;
  }
  // Turned a quarter anticlockwise: the text's baseline runs up the cell,
  // its start at the bottom.
  p.translate(0, height());
  p.rotate(-90);
  p.drawText(QRect(kHeaderPadding, 0, height() - 2 * kHeaderPadding, width()),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

RoutingPage::RoutingPage(std::shared_ptr<Device> device, QPointer<PageContext> context, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_context(std::move(context)) {
  setObjectName(QStringLiteral("kx371RoutingPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  m_tableScroll = new QScrollArea(this);
  m_tableScroll->setWidgetResizable(true);
  m_tableScroll->setFrameShape(QFrame::NoFrame);
  m_table = new QWidget(m_tableScroll);
  m_grid = new QGridLayout(m_table);
  m_grid->setSpacing(2);
  m_tableScroll->setWidget(m_table);
  column->addWidget(m_tableScroll, 2);
  auto* stripScroll = new QScrollArea(this);
  stripScroll->setWidgetResizable(true);
  // The strip's area is framed too.
  stripScroll->setStyleSheet(QStringLiteral("QScrollArea{border:1px solid %1;border-radius:4px;}").arg(theme::kCardOutline.name()));
  auto* stripBody = new QWidget(stripScroll);
  m_stripRow = new QHBoxLayout(stripBody);
  m_stripRow->setSpacing(4);
  stripScroll->setWidget(stripBody);
  column->addWidget(stripScroll, 1);
  rebuild();
  rebuildStrip();
  connect(&m_device->refresh, &IntNotifier::changed, this, [this] {
    rebuild();
    rebuildStrip();
  });
}

void RoutingPage::rebuild() {
  const Json& ports = m_device->ports();
  GridShape shape;
  for (const PortEntry& in : tableColumns(ports))
    shape.columns.emplace_back(in.key, portLabel(in.record, texts::kInputPrefix, QString::fromStdString(in.key)));
  for (const PortEntry& out : tableRows(ports))
    shape.rows.emplace_back(out.key, portLabel(out.record, texts::kOutputPrefix, QString::fromStdString(out.key)));
  shape.levelDialog = checkUserLock(m_device->item, QLatin1String(kOutputVolumeKey));
  if (!m_shape || !(*m_shape == shape)) rebuildGrid(shape);
  updateCells();
}

void RoutingPage::rebuildGrid(const GridShape& shape) {
  // The view and the focus stay where they were; the focus leaves the old
  // widget before it goes, so it does not wander into the strip's boxes.
  QScrollBar* across = m_tableScroll->horizontalScrollBar();
  QScrollBar* down = m_tableScroll->verticalScrollBar();
  const int acrossAt = across->value();
  const int downAt = down->value();
  QString focusName;
  if (QWidget* focus = window()->focusWidget(); focus && m_table->isAncestorOf(focus)) {
    focusName = focus->objectName();
    focus->clearFocus();
  }
  while (QLayoutItem* item = m_grid->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Out of every lookup at once; deleted from the event loop (a tapped cell is still in its handler).
      w->setObjectName(QString());
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  m_cells.clear();
  const Json& ports = m_device->ports();
  const std::vector<PortEntry> columns = tableColumns(ports);
  const std::vector<PortEntry> rows = tableRows(ports);
  m_columns = static_cast<int>(columns.size());
  m_rows = static_cast<int>(rows.size());
  auto* corner = new QWidget(m_table);
  corner->setFixedWidth(kNameColumnWidth);
  m_grid->addWidget(corner, 0, 0);
  for (int c = 0; c < m_columns; ++c) {
    const PortEntry& in = columns[static_cast<size_t>(c)];
    auto* header = new InputHeader(shape.columns[static_cast<size_t>(c)].second, m_turned, m_table);
    header->setObjectName(QStringLiteral("kx371Header%1").arg(in.number));
    m_grid->addWidget(header, 0, c + 1);
    m_grid->setColumnStretch(c + 1, 1);
  }
  for (int r = 0; r < m_rows; ++r) {
    const PortEntry& out = rows[static_cast<size_t>(r)];
    const QString key = QString::fromStdString(out.key);
    const QString& name = shape.rows[static_cast<size_t>(r)].second;
    QWidget* nameCell = nullptr;
    if (shape.levelDialog) {
      auto* button = new QPushButton(m_table);
      button->setFlat(true);
      button->setObjectName(QStringLiteral("kx371OutputName%1").arg(out.number));
      // A narrow side padding leaves the fixed column's width to the name.
      button->setStyleSheet(QStringLiteral("QPushButton{padding-left:4px;padding-right:4px;}"));
      // The column is fixed: the name is cut to the room the button leaves its text.
      const int room = nameButtonRoom(button, kCellHeight);
      button->setText(button->fontMetrics().elidedText(name, Qt::ElideRight, std::max(0, room)));
      connect(button, &QPushButton::clicked, this, [this, key] { startDetached(openOutputVolume(key), QStringLiteral("kx371 levels")); });
      nameCell = button;
    } else {
      nameCell = new ElidedLabel(name, m_table);
    }
    nameCell->setFixedWidth(kNameColumnWidth);
    nameCell->setToolTip(name);
    m_grid->addWidget(nameCell, r + 1, 0);
    const int o = cellIndex(out);
    QList<QPushButton*> rowCells;
    for (int c = 0; c < m_columns; ++c) {
      const PortEntry& in = columns[static_cast<size_t>(c)];
      const int i = cellIndex(in);
      auto* cell = new QPushButton(m_table);
      cell->setObjectName(QStringLiteral("kx371Cell_%1_%2").arg(out.number).arg(in.number));
      cell->setFixedHeight(kCellHeight);
      cell->setMinimumWidth(24);
      // "Routed" is the state the cell was last drawn with.
      connect(cell, &QPushButton::clicked, this, [this, cell, o, i] {
        startDetached(tap(o, i, cell->property("routed").toBool()), QStringLiteral("kx371 crosspoint"));
      });
      m_grid->addWidget(cell, r + 1, c + 1);
      rowCells << cell;
    }
    m_cells << rowCells;
  }
  m_grid->setRowStretch(m_rows + 1, 1);
  m_shape = shape;
  if (!focusName.isEmpty())
    if (QWidget* again = m_table->findChild<QWidget*>(focusName)) again->setFocus(Qt::OtherFocusReason);
  // The bars are put back once the new grid is laid out and their ranges hold.
  if (acrossAt == 0 && downAt == 0) return;
  QTimer::singleShot(0, this, [this, acrossAt, downAt] {
    m_tableScroll->horizontalScrollBar()->setValue(acrossAt);
    m_tableScroll->verticalScrollBar()->setValue(downAt);
  });
}

void RoutingPage::updateCells() {
  const Json& ports = m_device->ports();
  const std::vector<PortEntry> columns = tableColumns(ports);
  const std::vector<PortEntry> rows = tableRows(ports);
  const bool details = showModifiersOn(m_device->settings());
  for (int r = 0; r < m_rows && r < m_cells.size(); ++r) {
    const PortEntry& out = rows[static_cast<size_t>(r)];
    for (int c = 0; c < m_columns && c < m_cells[r].size(); ++c) {
      QPushButton* cell = m_cells[r][c];
      const int i = cellIndex(columns[static_cast<size_t>(c)]);
      const bool routed = isRouted(ports, out.key, i);
      const QVariant drawn = cell->property("routed");
      if (!drawn.isValid() || drawn.toBool() != routed) {
        cell->setProperty("routed", routed);
        cell->setStyleSheet(cellStyle(routed));
      }
      const QString label = details ? crosspointLabel(crosspointLevel(out.record, i)) : QString();
      if (cell->text() != label) cell->setText(label);
    }
  }
}

void RoutingPage::rebuildStrip() {
  QStringList keys;
  for (const PortEntry& e : visiblePorts(m_device->ports(), keys::kOutputs)) keys << QString::fromStdString(e.key);
  QStringList current;
  for (VolumeSliderVertical* v : m_strip) current << v->objectName();
  if (current == keys) {
    for (VolumeSliderVertical* v : m_strip) v->redraw();
    return;
  }
  for (VolumeSliderVertical* v : m_strip) {
    v->setObjectName(QString());
    v->hide();
    v->deleteLater();
  }
  m_strip.clear();
  while (QLayoutItem* item = m_stripRow->takeAt(0)) delete item;
  m_stripRow->addStretch();
  for (const QString& key : keys) {
    auto* control = new VolumeSliderVertical(m_device, key, false, m_context, m_stripRow->parentWidget());
    control->setObjectName(key);
    m_stripRow->addWidget(control);
    m_strip << control;
  }
  m_stripRow->addStretch();
}

QList<InputHeader*> RoutingPage::headers() const {
  QList<InputHeader*> out;
  for (InputHeader* h : m_table->findChildren<InputHeader*>())
    if (!h->objectName().isEmpty()) out << h;
  return out;
}

void RoutingPage::followWindowShape() {
  const QWidget* w = window();
  const bool turned = !(w->height() > 0 && double(w->width()) / w->height() > 1.0);
  if (turned == m_turned) return;
  m_turned = turned;
  for (InputHeader* h : headers()) h->setTurned(turned);
  // The header row takes its new height in this pass, not a few events later.
  m_grid->activate();
}

void RoutingPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  followWindowShape();
}

void RoutingPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  followWindowShape();
}

QPushButton* RoutingPage::cell(int outputKey, int inputKey) const {
  return m_table->findChild<QPushButton*>(QStringLiteral("kx371Cell_%1_%2").arg(outputKey).arg(inputKey));
}

QList<QPushButton*> RoutingPage::outputNameButtons() const {
  QList<QPushButton*> out;
  for (QPushButton* b : m_table->findChildren<QPushButton*>())
    if (b->objectName().startsWith(QLatin1String("kx371OutputName"))) out << b;
  return out;
}

QCoro::Task<void> RoutingPage::tap(int outputIndex, int inputIndex, bool routed) {
  QPointer<RoutingPage> self(this);
  const std::shared_ptr<Device> device = m_device;
  const QPointer<PageContext> context = m_context;
  co_await tapCrosspoint(device, outputIndex, inputIndex, routed, context);
  if (self) Q_EMIT self->tapped();
}

QCoro::Task<void> RoutingPage::openOutputVolume(QString outputKey) {
  QPointer<RoutingPage> self(this);
  const std::shared_ptr<Device> device = m_device;
  device->pauseTimer = true;
  auto* dialog = new OutputVolumeModal(device, outputKey, m_context, this);
  m_dialog = dialog;
  QPointer<OutputVolumeModal> guard(dialog);
  co_await showDialogAndWait(dialog);
  if (guard) guard->deleteLater();
  device->pauseTimer = false;
}

}  // namespace brelo::kx371
