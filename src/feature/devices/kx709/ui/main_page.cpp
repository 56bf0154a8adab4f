#include "feature/devices/kx709/ui/main_page.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/json.h"
#include "feature/devices/kx709/record_fields.h"
#include "feature/devices/kx709/ui/devices_page.h"
#include "feature/devices/kx709/ui/groups_page.h"
#include "feature/devices/kx709/ui/kx709_ui_style.h"
#include "feature/devices/kx709/ui/settings_page.h"
#include "widgets/icon_font.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/page_controls/entry_menu.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/navigator.h"
#include "widgets/sheet_drag_handle.h"

namespace brelo::kx709 {

namespace main_page_detail {

constexpr int kMenuEntryHeight = 48;

}  // namespace main_page_detail

using namespace main_page_detail;

DiscoveredUnitsSheet::DiscoveredUnitsSheet(MainPageController& controller, QWidget* parent) : QDialog(parent) {
  using device_detail::textAt;
  setObjectName(QStringLiteral("kx709DiscoveredSheet"));
  setModal(true);
  setWindowTitle(QStringLiteral("Discovered units"));
  // A sheet from the bottom of the window, pulled down to close.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  auto* col = new QVBoxLayout(this);
  col->addWidget(new SheetDragHandle(this));
  auto* top = new QHBoxLayout;
  top->addStretch();
  m_addAll = new QPushButton(QLatin1String(texts::kAddAll), this);
  top->addWidget(m_addAll);
  col->addLayout(top);
  auto* chips = new QWidget(this);
  auto* flow = new ChipFlowLayout(chips);
  const Json found = controller.device()->discoveredUnits;
  int i = 0;
  for (const Json& u : found) {
    const bool tx = textAt(u, keys::kType) == QLatin1String(keys::kTx);
    // An input icon for a transmitter, a television for a receiver; "+" is the chip's action.
    auto* chip = new QPushButton(chips);
    chip->setAccessibleName(textAt(u, keys::kName) + QLatin1Char('\n') + textAt(u, keys::kIp));
    chip->setStyleSheet(QStringLiteral("QPushButton{border:1px solid grey;border-radius:12px;}"));
    auto* line = new QHBoxLayout(chip);
    line->setContentsMargins(12, 6, 12, 6);
    auto* kind = glyphIconLabel(tx ? style::kInputGlyph : style::kTvGlyph, theme::kOnPrimary, style::kIconSize, chip);
    auto* text = new QLabel(chip->accessibleName(), chip);
    text->setStyleSheet(QStringLiteral("QLabel{color:%1;background:transparent;}").arg(theme::kOnPrimary.name()));
    auto* action = glyphIconLabel(style::kAddGlyph, theme::kOnPrimary, style::kIconSize, chip);
    for (QWidget* w : {static_cast<QWidget*>(kind), static_cast<QWidget*>(text), static_cast<QWidget*>(action)})
      w->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(kind);
    line->addWidget(text, 1);
    line->addSpacing(8);
    line->addWidget(action);
    chip->setMinimumSize(line->sizeHint());
    connect(chip, &QPushButton::clicked, this, [this, &controller, i] {
      controller.addDiscovered(i);
      accept();
    });
    m_chips << chip;
    flow->addWidget(chip);
    ++i;
  }
  col->addWidget(chips, 1);
  connect(m_addAll, &QPushButton::clicked, this, [this, &controller] {
    controller.addAllDiscovered();
    accept();
  });
}

void DiscoveredUnitsSheet::placeInWindow(const QWidget* window) {
  if (!window) return;
  // As tall as its chips, along the window's bottom edge.
  layout()->activate();
  SheetDragHandle::placeAlongBottom(this, window, std::min(sizeHint().height(), window->height()), 0);
}

MainPage::MainPage(QWidget* parent) : ControlledPageOf(QStringLiteral("kx709"), QString(), parent) {
  setObjectName(QStringLiteral("kx709MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  auto* addRow = new QHBoxLayout;
  addRow->setContentsMargins(8, 4, 8, 4);
  // The "+" icon.
  m_addDiscovered = new QPushButton(this);
  m_addDiscovered->setIcon(glyphIcon(style::kAddGlyph, Qt::white, style::kIconSize));
  m_addDiscovered->setIconSize(QSize(style::kIconSize, style::kIconSize));
  m_addDiscovered->setObjectName(QStringLiteral("kx709AddDiscovered"));
  m_addDiscovered->setFixedSize(56, 40);
  m_addDiscovered->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border-radius:12px;font-size:22px;}")
                                     .arg(theme::kPrimary.name()));
  addRow->addWidget(m_addDiscovered);
  addRow->addStretch();
  col->addLayout(addRow);
  connect(m_addDiscovered, &QPushButton::clicked, this, [this] { openSheetOfDiscovered(); });

  static constexpr FamilyTabSpec kTabs[] = {{style::kInputGlyph, texts::kDevicesTab}, {style::kNetworkGlyph, texts::kGroupsTab}};
  m_tabBar = new FamilyTabBar(QStringLiteral("kx709"), kTabs, this);
  connect(m_tabBar, &FamilyTabBar::tabClicked, this, [this](int i) {
    if (i != m_controller.tab()) m_controller.selectTab(i);
    else showTab(i);
  });
  col->addWidget(m_tabBar);

  m_editing = style::iconButton(style::kEditNoteGlyph, Qt::white, QLatin1String(texts::kDeviceEditing), m_actions);
  m_editing->setObjectName(QStringLiteral("kx709EditingToggle"));
  m_actions->addAction(m_editing);
  connect(m_editing, &QToolButton::clicked, this, [this] {
    context()->showMessage(m_controller.toggleDeviceEditing());
    syncBars();
  });
  connect(&m_controller, &MainPageController::tabChanged, this, [this](int i) { showTab(i); });
}

MainPage::~MainPage() { releaseController(); }

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  showDriver();
  const DevicePtr device = m_controller.device();
  connect(&device->refresh, &IntNotifier::changed, this, [this] { syncBars(); });
  showTab(m_controller.tab());
}

DevicesPage* MainPage::devicesPage() const { return qobject_cast<DevicesPage*>(m_tab.data()); }
GroupsPage* MainPage::groupsPage() const { return qobject_cast<GroupsPage*>(m_tab.data()); }

void MainPage::showTab(int index) {
  m_tabBar->sync(index);
  if (m_tab) {
    m_body->removeWidget(m_tab);
    m_tab->hide();
    m_tab->deleteLater();
  }
  const DevicePtr device = m_controller.device();
  if (index == 0) {
    auto* page = new DevicesPage(device, context(), this);
    page->setRawBarQuery([this] { return messageBar() && messageBar()->showing(); });
    m_tab = page;
  } else {
    m_tab = new GroupsPage(device, context(), this);
  }
  m_body->addWidget(m_tab);
  syncBars();
}

void MainPage::syncBars() {
  const DevicePtr device = m_controller.device();
  m_editing->setVisible(m_controller.editingToggleShown());
  m_editing->setIcon(glyphIcon(style::kEditNoteGlyph, device->deviceEditing ? theme::kPrimary : QColor(Qt::white), style::kIconSize));
  m_addDiscovered->setVisible(m_controller.addButtonShown());
}

QMenu* MainPage::buildMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = newEntryMenu(this, QStringLiteral("kx709MenuList"), kMenuEntryHeight);
  for (const MenuEntry& entry : m_controller.menu()) {
    QAction* a = m_menu->addAction(entry.text);
    const KebabMenu value = entry.value;
    connect(a, &QAction::triggered, this, [this, value] { handleMenu(value); });
  }
  return m_menu;
}

void MainPage::handleMenu(KebabMenu value) {
  const DevicePtr device = m_controller.device();
  QPointer<MainPage> self(this);
  auto done = [self, value] {
    if (self) Q_EMIT self->menuHandled(value);
  };
  switch (value) {
    case KebabMenu::manual: {
      openManualInBackground(device->item.kxId, QStringLiteral("kx709 manual"));
      done();
      break;
    }
    case KebabMenu::refreshUnitList: {
      auto run = [](QPointer<MainPage> page, KebabMenu v) -> QCoro::Task<void> {
        if (!page) co_return;
        co_await page->m_controller.refreshGroupIds();
        if (page) Q_EMIT page->menuHandled(v);
      };
      startDetached(run(this, value), QStringLiteral("kx709 refresh group ids"));
      break;
    }
    case KebabMenu::refreshUnitNames: {
      auto run = [](QPointer<MainPage> page, KebabMenu v) -> QCoro::Task<void> {
        if (!page) co_return;
        co_await page->m_controller.refreshNames();
        if (page) Q_EMIT page->menuHandled(v);
      };
      startDetached(run(this, value), QStringLiteral("kx709 refresh names"));
      break;
    }
    case KebabMenu::settings:
      startDetached(runSettings(), QStringLiteral("kx709 settings"));
      break;
  }
}

QCoro::Task<void> MainPage::runSettings() {
  QPointer<MainPage> self(this);
  Navigator* nav = Navigator::of(this);
  if (!nav || m_settings) co_return;
  m_controller.beginSettings();
  auto* page = new SettingsPage(m_controller.device());
  m_settings = page;
  co_await nav->pushPage(page);
  if (!self) co_return;
  m_settings = nullptr;
  co_await m_controller.endSettings();
  if (self) Q_EMIT menuHandled(KebabMenu::settings);
}

void MainPage::openSheetOfDiscovered() {
  if (m_dialog || !m_controller.addButtonShown()) return;
  auto* sheet = new DiscoveredUnitsSheet(m_controller, this);
  sheet->placeInWindow(window());
  m_dialog = sheet;
  auto wait = [](QPointer<MainPage> page, QPointer<QDialog> d) -> QCoro::Task<void> {
    co_await showDialogAndWait(d.data());
    if (d) d->deleteLater();
    if (page) page->syncBars();
  };
  startDetached(wait(this, sheet), QStringLiteral("kx709 discovered sheet"));
}

}  // namespace brelo::kx709
