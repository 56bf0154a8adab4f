#include "feature/devices/kx709/ui/devices_page.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx709/record_fields.h"
#include "feature/devices/kx709/ui/kx709_ui_style.h"
#include "feature/devices/kx709/ui/widgets/add_tx_rx_modal.h"
#include "feature/devices/kx709/ui/widgets/edit_tx_rx_modal.h"
#include "feature/devices/kx709/ui/widgets/group_id_display_chip.h"
#include "widgets/icon_font.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme_looks.h"

namespace brelo::kx709 {

namespace devices_page_detail {

constexpr int kLargeAddHeight = 120;
constexpr int kListTail = 70;

QLabel* line(const QString& text, const QColor& colour, int points, bool italic, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setText(l->fontMetrics().elidedText(text, Qt::ElideRight, 240));
  QFont f = theme::font(points);
  f.setItalic(italic);
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(colour.name()));
  return l;
}

// The small add button's two icons side by side: "+" and the unit kind's.
QIcon addKindIcon(ushort kind) {
  constexpr int s = style::kIconSize;
  QPixmap pm(4 * s, 2 * s);
  pm.setDevicePixelRatio(2.0);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.drawPixmap(0, 0, glyphIcon(style::kAddGlyph, theme::kOnPrimary, s).pixmap(s, s));
  p.drawPixmap(s, 0, glyphIcon(kind, theme::kOnPrimary, s).pixmap(s, s));
  p.end();
  return QIcon(pm);
}

}  // namespace devices_page_detail

using namespace devices_page_detail;

TxRxListViewCard::TxRxListViewCard(Device& device, const Json& unit, int index, QWidget* parent)
    : QFrame(parent), m_press(new PreciseTimer(this)) {
  using device_detail::textAt;
  setObjectName(QStringLiteral("kx709Card"));
  const QString type = textAt(unit, keys::kType);
  m_ref = device.refOf(unit, type == QLatin1String(keys::kTx) ? keys::kTx : keys::kRx);
  m_view = cardView(device, unit, index);
  const QColor bg = style::tileColor(m_view.color);
  setStyleSheet(QStringLiteral("#kx709Card{background:%1;border-radius:10px;}").arg(bg.name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  auto* lead = new QVBoxLayout;
  lead->setAlignment(Qt::AlignCenter);
  lead->addWidget(line(m_view.position, theme::kOnSurface, theme::kBodyMedium, false, this), 0, Qt::AlignCenter);
  if (m_view.linkOff) lead->addWidget(glyphIconLabel(style::kLinkOffGlyph, theme::kError, style::kIconSize, this), 0, Qt::AlignCenter);
  if (m_view.warning)
    lead->addWidget(glyphIconLabel(style::kWarningGlyph, theme::kWarning, style::kIconSize, this), 0, Qt::AlignCenter);
  row->addLayout(lead);
  auto* text = new QVBoxLayout;
  text->setSpacing(0);
  const QColor white(Qt::white);
  text->addWidget(line(m_view.name, m_view.nameIsDefault ? style::kDefaultOrange : white, theme::kBodyLarge, false, this));
  text->addWidget(line(m_view.ip, m_view.ipIsDefault ? style::kDefaultOrange : white, theme::kBodyMedium, false, this));
  if (m_view.conflict) m_subtitles << QLatin1String(texts::kGroupIdConflict);
  if (m_view.conflict)
    text->addWidget(line(QLatin1String(texts::kGroupIdConflict), theme::kOnError, theme::kBodySmall, true, this));
  if (m_view.nameIsDefault) {
    m_subtitles << QLatin1String(texts::kDefaultName);
    text->addWidget(line(QLatin1String(texts::kDefaultName), theme::kError, theme::kBodySmall, true, this));
  }
  if (m_view.ipIsDefault) {
    m_subtitles << QLatin1String(texts::kDefaultIp);
    text->addWidget(line(QLatin1String(texts::kDefaultIp), theme::kError, theme::kBodySmall, true, this));
  }
  row->addLayout(text, 1);
  // The chip reads the conflicts the colour above has just found.
  row->addWidget(new GroupIdDisplayChip(device, unit, type, this), 0, Qt::AlignVCenter);
  m_press->setSingleShot(true);
  m_press->setInterval(kLongPressMs);
  connect(m_press, &QTimer::timeout, this, [this] {
    m_longFired = true;
    Q_EMIT longPressed(m_ref);
  });
}

void TxRxListViewCard::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_longFired = false;
    m_press->start();
  }
  QFrame::mousePressEvent(event);
}

void TxRxListViewCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_press->isActive()) {
    m_press->stop();
    if (!m_longFired) Q_EMIT tapped(m_ref);
  }
  QFrame::mouseReleaseEvent(event);
}

void TxRxListViewCard::contextMenuEvent(QContextMenuEvent* event) {
  m_press->stop();
  Q_EMIT longPressed(m_ref);
  event->accept();
}

DevicesPage::DevicesPage(DevicePtr device, QPointer<PageContext> context, QWidget* parent)
    : Kx709TabPage(std::move(device), std::move(context), parent) {
  setObjectName(QStringLiteral("kx709DevicesPage"));
  m_col = new QVBoxLayout(this);
  m_col->setContentsMargins(0, 0, 0, 0);
  auto* header = new QHBoxLayout;
  for (const char* t : {texts::kReceivers, texts::kTransmitters}) {
    auto* l = new QLabel(QLatin1String(t), this);
    l->setFont(theme::font(theme::kTitleMedium, true));
    l->setAlignment(Qt::AlignCenter);
    header->addWidget(l, 1);
  }
  m_col->addLayout(header);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setStyleSheet(QStringLiteral("color:grey;"));
  m_col->addWidget(rule);
  m_banner = new QPushButton(this);
  m_banner->setObjectName(QStringLiteral("kx709SelectionBanner"));
  m_banner->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border-radius:18px;padding:8px 18px;}")
                              .arg(theme::kPrimary.name()));
  m_banner->hide();
  connect(m_banner, &QPushButton::clicked, this, [this] { clearSelection(*m_device); });
  connect(&m_device->refresh, &IntNotifier::changed, this, [this] { scheduleRebuild(); });
  rebuild();
}

QList<TxRxListViewCard*> DevicesPage::cards(const QString& type) const { return m_cards.value(type); }
QPushButton* DevicesPage::addButton(const QString& type) const { return m_add.value(type); }

void DevicesPage::rebuild() {
  m_rebuildPending = false;
  m_cards.clear();
  m_add.clear();
  if (m_halves) {
    m_col->removeWidget(m_halves);
    m_halves->deleteLater();
  }
  m_halves = new QWidget(this);
  auto* row = new QHBoxLayout(m_halves);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(half(keys::kRx), 1);
  auto* divider = new QFrame(m_halves);
  divider->setFrameShape(QFrame::VLine);
  divider->setStyleSheet(QStringLiteral("color:grey;"));
  row->addWidget(divider);
  row->addWidget(half(keys::kTx), 1);
  m_col->addWidget(m_halves, 1);
  const auto text = selectionBanner(*m_device, m_rawBar ? m_rawBar() : false);
  m_banner->setVisible(text.has_value());
  if (text) m_banner->setText(*text);
  placeBanner();
}

QWidget* DevicesPage::half(const char* type) {
  const QString t = QLatin1String(type);
  const bool rx = t == QLatin1String(keys::kRx);
  auto* box = new QWidget(m_halves);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(4, 4, 4, 4);
  const Json& list = m_device->units(type);
  const bool allowed = addAllowed(*m_device);
  if (list.empty()) {
    if (allowed) {
      auto* big = new QPushButton(QLatin1String(rx ? texts::kAddReceivers : texts::kAddTransmitters), box);
      theme::setButtonIcon(big, glyphIcon(rx ? style::kTvGlyph : style::kInputGlyph, theme::kOnPrimary, style::kIconSize),
                           style::kIconSize);
      big->setFixedHeight(kLargeAddHeight);
      connect(big, &QPushButton::clicked, this, [this, t] { openAdd(t, true); });
      m_add.insert(t, big);
      col->addWidget(big);
    }
    col->addStretch();
    return box;
  }
  if (allowed) {
    // Icons only: "+" and the kind's icon.
    auto* small = new QPushButton(box);
    small->setIcon(addKindIcon(rx ? style::kTvGlyph : style::kInputGlyph));
    small->setIconSize(QSize(2 * style::kIconSize, style::kIconSize));
    small->setAccessibleName(QLatin1String(rx ? texts::kAddReceivers : texts::kAddTransmitters));
    connect(small, &QPushButton::clicked, this, [this, t] { openAdd(t, false); });
    m_add.insert(t, small);
    col->addWidget(small, 0, Qt::AlignLeft);
  }
  auto* scroll = new QScrollArea(box);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(scroll);
  auto* cards = new QVBoxLayout(inner);
  cards->setContentsMargins(0, 0, 0, 0);
  int i = 0;
  for (const Json& u : list) {
    auto* card = new TxRxListViewCard(*m_device, u, i++, inner);
    connect(card, &TxRxListViewCard::tapped, this, [this](const UnitRef& r) { tap(r); });
    connect(card, &TxRxListViewCard::longPressed, this, [this](const UnitRef& r) { longPress(r); });
    m_cards[t] << card;
    cards->addWidget(card);
  }
  cards->addSpacing(kListTail);
  cards->addStretch();
  scroll->setWidget(inner);
  col->addWidget(scroll, 1);
  return box;
}

void DevicesPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeBanner();
}

void DevicesPage::placeBanner() {
  m_banner->adjustSize();
  m_banner->move(width() - m_banner->width() - 16, height() - m_banner->height() - 16);
  m_banner->raise();
}

void DevicesPage::tap(const UnitRef& unit) { startDetached(runTap(unit), QStringLiteral("kx709 card tap")); }

QCoro::Task<void> DevicesPage::runTap(UnitRef unit) {
  QPointer<DevicesPage> self(this);
  const QPointer<PageContext> context = m_context;
  const TapOutcome out = co_await tapCard(m_device, unit);
  if (out == TapOutcome::needReceiver && context) context->showMessage(QLatin1String(texts::kSelectReceiverFirst));
  if (self) Q_EMIT tapHandled(out);
}

void DevicesPage::longPress(const UnitRef& unit) {
  if (m_dialog || !m_device->unit(unit) || !beginEdit(*m_device)) return;
  auto* dialog = new EditTxRxModal(m_device, unit, m_context, this);
  m_dialog = dialog;
  startDetached(runDialog(dialog, true), QStringLiteral("kx709 edit dialog"));
}

void DevicesPage::openAdd(const QString& type, bool large) {
  if (m_dialog || !addAllowed(*m_device)) return;
  if (!large || type == QLatin1String(keys::kRx)) {
    m_device->selectedUnits.clear();
    m_device->refresh.increment();
  }
  auto* dialog = new AddTxRxModal(m_device, type, m_context, this);
  m_dialog = dialog;
  startDetached(runDialog(dialog, false), QStringLiteral("kx709 add dialog"));
}

QCoro::Task<void> DevicesPage::runDialog(QPointer<QDialog> dialog, bool endsEdit) {
  QPointer<DevicesPage> self(this);
  const DevicePtr device = m_device;
  co_await showDialogAndWait(dialog.data());
  if (dialog) dialog->deleteLater();
  if (endsEdit) endEdit(*device);
  device->refresh.increment();
  if (self) Q_EMIT dialogClosed();
}

}  // namespace brelo::kx709
