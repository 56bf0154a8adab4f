#include "widgets/switch/multi_switch_main_page.h"

#include <QDialog>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/device_driver.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/navigator.h"
#include "widgets/switch/switch_tab_page.h"

namespace brelo::multi_switch {

namespace main_page_detail {
constexpr int kMenuEntryHeight = 48;
}  // namespace main_page_detail
using namespace main_page_detail;

MultiSwitchMainPage::MultiSwitchMainPage(std::unique_ptr<MultiSwitchPageController> controller, MainPageLook look,
                                         std::span<const FamilyTabSpec> tabs, QWidget* parent)
    : Page(parent), m_controller(std::move(controller)), m_look(std::move(look)) {
  setObjectName(m_look.prefix + QStringLiteral("MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  m_tabBar = new FamilyTabBar(m_look.prefix, tabs, this);
  connect(m_tabBar, &FamilyTabBar::tabClicked, this, [this](int i) { m_controller->selectTab(i); });
  col->addWidget(m_tabBar);

  m_actions = new FamilyTopBarActions(m_look.prefix, QString(), this);
  setTopBarActions(m_actions);
  connect(m_actions, &FamilyTopBarActions::menuClicked, this, [this] { m_actions->popup(buildMenu()); });
  connect(m_controller.get(), &MultiSwitchPageController::tabChanged, this, [this](int i) { showTab(i); });
}

MultiSwitchMainPage::~MultiSwitchMainPage() {
  // A page deleted without being left still saves and lets go of the switches.
  if (m_controller->driver() && !m_controller->disposed() && isMounted()) m_controller->dispose();
}

void MultiSwitchMainPage::start(const RouteArgs& args) {
  m_controller->start(args.deviceArgs(), context());
  const std::shared_ptr<DeviceDriver> driver = m_controller->driver();
  m_indicator = m_actions->showIndicator(driver.get());
  setWindowTitle(driver->item.tag);
  QPointer<MultiSwitchMainPage> self(this);
  // The title follows the record; the tabs shown may follow the switch count.
  connect(&driver->refresh, &IntNotifier::changed, this, [self] {
    if (!self) return;
    self->setWindowTitle(self->m_controller->driver()->item.tag);
    self->syncTabButtons();
  });
  afterStart();
  showTab(m_controller->tab());
}

void MultiSwitchMainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  if (m_dialog) m_dialog->close();
  m_controller->dispose();
}

void MultiSwitchMainPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  const int inset = static_cast<int>(width() * m_look.sideInset);
  m_body->setContentsMargins(inset, 0, inset, 0);
}

SwitchTabPage* MultiSwitchMainPage::tabWidget() const { return m_tab; }

void MultiSwitchMainPage::syncTabButtons() { m_tabBar->sync(m_controller->tab(), m_controller->tabCount()); }

void MultiSwitchMainPage::showTab(int index) {
  syncTabButtons();
  SwitchTabPage* tab = makeTab(index);
  // The new tab takes what it shares with the old one (stream previews)
  // before the old one gives it back.
  if (m_tab) {
    m_body->removeWidget(m_tab);
    m_tab->hide();
    delete m_tab.data();
  }
  m_tab = tab;
  if (tab) m_body->addWidget(tab);
}

QMenu* MultiSwitchMainPage::buildMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = new QMenu(this);
  m_menu->setObjectName(m_look.prefix + QStringLiteral("MenuList"));
  m_menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:%1px;padding:0 24px;}").arg(kMenuEntryHeight));
  for (const MenuItem& entry : menuItems()) {
    QAction* a = m_menu->addAction(entry.text);
    const int value = entry.value;
    a->setData(value);
    connect(a, &QAction::triggered, this, [this, value] { handleMenuValue(value); });
  }
  return m_menu;
}

void MultiSwitchMainPage::openAbout() {
  if (AppShell* shell = AppShell::instance()) startDetached(shell->showAbout(), m_look.logName + QStringLiteral(" about"));
}

void MultiSwitchMainPage::openManual() {
  const QString task = m_look.logName + QStringLiteral(" manual");
  auto open = [task](const PdfManual& manual) {
    if (AppShell* shell = AppShell::instance()) startDetached(shell->openPdfViewer(manual.path, manual.title), task);
  };
  startDetached(getPdf(m_controller->driver()->item.kxId, open), task);
}

QCoro::Task<bool> MultiSwitchMainPage::runPage(Page* page, bool awaitPoll) {
  QPointer<MultiSwitchMainPage> self(this);
  const std::shared_ptr<DeviceDriver> driver = m_controller->driver();
  Navigator* nav = Navigator::of(this);
  if (!nav) {
    delete page;
    co_return false;
  }
  driver->pauseTimer = true;
  m_dialog = page;
  co_await nav->pushPage(page);
  driver->pauseTimer = false;
  if (awaitPoll) driver->refresh.setValue(0);
  else driver->refresh.increment();
  co_return !self.isNull();
}

QCoro::Task<bool> MultiSwitchMainPage::runDialog(QDialog* shown) {
  QPointer<MultiSwitchMainPage> self(this);
  QPointer<QDialog> dialog = shown;
  m_dialog = shown;
  co_await showDialogAndWait(dialog.data());
  if (dialog) dialog->deleteLater();
  co_return !self.isNull();
}

QCoro::Task<void> MultiSwitchMainPage::closePage() {
  if (Navigator* nav = Navigator::of(this)) {
    co_await nav->pop();
  } else if (AppShell* shell = AppShell::instance()) {
    shell->pop(std::nullopt);
  }
}

}  // namespace brelo::multi_switch
