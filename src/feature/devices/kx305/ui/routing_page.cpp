#include "feature/devices/kx305/ui/routing_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx305/routing_page_logic.h"
#include "feature/devices/kx305/ui/output_card.h"
#include "feature/devices/kx305/ui/rename_prompt.h"
#include "feature/devices/kx305/ui/tx_unit_selection_dialog.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo::kx305 {

namespace routing_page_ui_detail {

constexpr int kBarHeight = 50;
constexpr int kGap = 5;
constexpr int kMargin = 8;
constexpr int kRoutingMenuEntryHeight = 48;
constexpr const char* kSaveSubmenu = "Save Routing to\u2026";

QToolButton* barButton(const char* text, const QColor& frame, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(QString::fromUtf8(text));
  b->setPopupMode(QToolButton::InstantPopup);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setStyleSheet(QStringLiteral("QToolButton{border:1px solid %1;border-radius:4px;padding:6px 14px;}"
                                  "QToolButton::menu-indicator{image:none;}")
                       .arg(frame.name()));
  return b;
}

QString menuStyle() { return QStringLiteral("QMenu::item{min-height:%1px;padding:0 24px;}").arg(kRoutingMenuEntryHeight); }

}  // namespace routing_page_ui_detail
using namespace routing_page_ui_detail;

RoutingPage::RoutingPage(DevicePtr305 device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx305RoutingPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  m_tiles = new QWidget(scroll);
  m_tiles->setObjectName(QStringLiteral("kx305Tiles"));
  m_tiles->installEventFilter(this);
  scroll->setWidget(m_tiles);
  col->addWidget(scroll, 1);
  m_empty = new QLabel(m_tiles);
  m_empty->setObjectName(QStringLiteral("kx305EmptyText"));
  m_empty->setAlignment(Qt::AlignCenter);
  m_empty->setWordWrap(true);
  m_empty->setFont(theme::font(theme::kBodyLarge));
  QPalette ep = m_empty->palette();
  ep.setColor(QPalette::WindowText, theme::kGrey);
  m_empty->setPalette(ep);
  auto* bar = new QWidget(this);
  bar->setFixedHeight(kBarHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(10, 0, 10, 0);
  row->setSpacing(20);
  m_allButton = barButton(texts::kAllMenu, theme::kOnSurface, bar);
  m_allButton->setObjectName(QStringLiteral("kx305AllButton"));
  m_presetsButton = barButton(texts::kPresetsMenu, theme::kPrimary, bar);
  m_presetsButton->setObjectName(QStringLiteral("kx305PresetsButton"));
  row->addWidget(m_allButton);
  row->addWidget(m_presetsButton);
  row->addStretch(1);
  col->addWidget(bar);
  // Both menus are built as they open, from the ports map of that moment.
  m_allButton->setMenu(new QMenu(m_allButton));
  m_presetsButton->setMenu(new QMenu(m_presetsButton));
  connect(m_allButton->menu(), &QMenu::aboutToShow, this, [this] { buildAllMenu(); });
  connect(m_presetsButton->menu(), &QMenu::aboutToShow, this, [this] { buildPresetsMenu(); });
  redrawOnRefresh(*m_device, this, [this] { redraw(); });
  redraw();
}

RoutingPage::~RoutingPage() = default;

TxUnitSelectionDialog* RoutingPage::openDialog() const { return m_dialog.data(); }

QMenu* RoutingPage::buildAllMenu() {
  QMenu* menu = m_allButton->menu();
  menu->clear();
  menu->setStyleSheet(menuStyle());
  for (const RoutingMenuItem& item : allMenuItems(m_device->ports())) {
    const QString value = item.value;
    connect(menu->addAction(item.label), &QAction::triggered, this, [this, value] { routeAllDecoders(*m_device, value); });
  }
  return menu;
}

QMenu* RoutingPage::buildPresetsMenu() {
  QMenu* menu = m_presetsButton->menu();
  menu->clear();
  menu->setStyleSheet(menuStyle());
  for (const RoutingMenuItem& item : presetMenuItems(m_device->ports())) {
    QAction* a = menu->addAction(item.label);
    a->setEnabled(item.enabled);
    const QString value = item.value;
    if (item.enabled) connect(a, &QAction::triggered, this, [this, value] { applyMatrixPreset(*m_device, value); });
  }
  const QList<RoutingMenuItem> saves = presetSaveItems(m_device->ports());
  // Saving overwrites a preset, so its entries sit apart, one level down.
  QMenu* saveMenu = nullptr;
  if (!saves.isEmpty()) {
    menu->addSeparator();
    saveMenu = menu->addMenu(QString::fromUtf8(kSaveSubmenu));
    saveMenu->setObjectName(QStringLiteral("kx305SavePresetMenu"));
    saveMenu->setStyleSheet(menuStyle());
  }
  for (const RoutingMenuItem& item : saves) {
    const QString value = item.value;
    const QString label = item.label.mid(QString::fromUtf8(texts::kSavePresetPrefix).size());
    connect(saveMenu->addAction(item.label), &QAction::triggered, this,
            [this, value, label] { startDetached(confirmSave(value, label), QStringLiteral("KX305 save preset")); });
  }
  return menu;
}

QCoro::Task<void> RoutingPage::confirmSave(QString number, QString label) {
  QPointer<RoutingPage> self(this);
  const DevicePtr305 device = m_device;
  const QString text = QLatin1String(texts::kSavePresetTitle) + QStringLiteral("\n\n") +
                       QString::fromUtf8(texts::kSavePresetText).arg(label);
  const QPointer<QWidget> parent(this);
  const std::optional<bool> answer = co_await askConfirmation(parent, text);
  if (answer.value_or(false)) saveMatrixPreset(*device, number);
}

void RoutingPage::redraw() {
  // Streams of unchanged addresses move to the new cards instead of reconnecting.
  StreamViewPool pool;
  for (OutputCard* old : std::as_const(m_cards))
    if (auto* view = qobject_cast<StreamView*>(old->preview())) {
      view->setParent(nullptr);
      pool.insert(view->key(), view);
    }
  qDeleteAll(m_cards);
  m_cards.clear();
  const Json tiles = routingTiles(*m_device);
  for (const Json& tile : tiles) {
    auto* card = new OutputCard(m_device, tile, m_tiles, &pool);
    const int n = static_cast<int>(m_cards.size());
    connect(card, &OutputCard::tapped, this, [this, n] { openCard(n); });
    QPointer<OutputCard> guard(card);
    connect(card, &OutputCard::renameRequested, this, [this, guard] {
      if (!guard) return;
      auto task = [](QPointer<RoutingPage> self, DevicePtr305 device, Json unit) -> QCoro::Task<void> {
        const QPointer<QWidget> context(self.data());
        co_await promptRenameUnit(context, device, false, unit);
        if (self) Q_EMIT self->renameDone();
      };
      startDetached(task(this, m_device, guard->tile()), QStringLiteral("KX305 rename decoder"));
    });
    card->show();
    m_cards.push_back(card);
  }
  for (const QPointer<StreamView>& left : std::as_const(pool)) delete left.data();
  m_empty->setText(emptyTilesText(m_device->ports()));
  m_empty->setVisible(m_cards.isEmpty());
  placeCards();
  ++m_redraws;
  Q_EMIT redrawn();
}

void RoutingPage::placeCards() {
  const QWidget* win = window();
  m_columns = routingColumns(win ? win->width() : width(), win ? win->height() : height());
  m_empty->setGeometry(m_tiles->rect().adjusted(16, 16, -16, -16));
  const int w = m_tiles->width() - 2 * kMargin;
  const int cellW = std::max(40, (w - (m_columns - 1) * kGap) / m_columns);
  const int cellH = cellW * 9 / 16;
  const int rows = (static_cast<int>(m_cards.size()) + m_columns - 1) / m_columns;
  m_tiles->setMinimumHeight(rows > 0 ? 2 * kMargin + rows * cellH + (rows - 1) * kGap : 0);
  for (int n = 0; n < m_cards.size(); ++n) {
    const int r = n / m_columns;
    const int c = n % m_columns;
    m_cards[n]->setGeometry(kMargin + c * (cellW + kGap), kMargin + r * (cellH + kGap), cellW, cellH);
  }
}

void RoutingPage::resizeEvent(QResizeEvent*) { placeCards(); }

bool RoutingPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_tiles && event->type() == QEvent::Resize) placeCards();
  return QWidget::eventFilter(watched, event);
}

void RoutingPage::openCard(int n) {
  if (n < 0 || n >= m_cards.size() || m_dialog) return;
  startDetached(runDialog(m_cards[n]->tile()), QStringLiteral("KX305 source dialog"));
}

QCoro::Task<void> RoutingPage::runDialog(Json tile) {
  QPointer<RoutingPage> self(this);
  auto* dialog = new TxUnitSelectionDialog(m_device, std::move(tile), this);
  m_dialog = dialog;
  QPointer<TxUnitSelectionDialog> guard(dialog);
  co_await showDialogAndWait(dialog);
  // The dialog's pause ends with it.
  if (guard) delete guard.data();
  if (self) Q_EMIT self->dialogClosed();
}

}  // namespace brelo::kx305
