#include "widgets/switch/multi_switch_main_page.h"

#include <QDialog>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/device_driver.h"
#include "widgets/page_controls/entry_menu.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/navigator.h"

namespace brelo::multi_switch {

MultiSwitchMainPage::MultiSwitchMainPage(std::unique_ptr<MultiSwitchPageController> controller, MainPageLook look,
                                         std::span<const FamilyTabSpec> tabs, QWidget* parent)
    : FamilyMainPage({.prefix = look.prefix,
                      .tabs = tabs,
                      .sideMargin = look.sideInset,
                      .menuTip = nullptr,
                      .followRefresh = true,
                      .handOverTabs = true},
                     parent),
      m_controller(std::move(controller)),
      m_look(std::move(look)) {
  bindController(m_controller.get());
}

MultiSwitchMainPage::~MultiSwitchMainPage() {
  // A page deleted without being left still saves and lets go of the switches.
  if (m_controller->driver()) releaseController();
}

void MultiSwitchMainPage::start(const RouteArgs& args) {
  m_controller->start(args.deviceArgs(), context());
  afterStart();
  showController();
}

void MultiSwitchMainPage::handleLeft(const RouteResult& result) {
  if (m_dialog) m_dialog->close();
  FamilyMainPage::handleLeft(result);
}

SwitchTabPage* MultiSwitchMainPage::tabWidget() const { return qobject_cast<SwitchTabPage*>(shownTab()); }

QList<FamilyMenuEntry> MultiSwitchMainPage::menuEntries() const {
  QList<FamilyMenuEntry> entries;
  for (const MenuItem& item : menuItems()) entries.append({item.value, item.text});
  return entries;
}

QCoro::Task<void> MultiSwitchMainPage::runOwnEntry(int entry) {
  handleMenuValue(entry);
  co_return;
}

void MultiSwitchMainPage::openAbout() {
  if (AppShell* shell = AppShell::instance()) startDetached(shell->showAbout(), m_look.logName + QStringLiteral(" about"));
}

void MultiSwitchMainPage::openManual() {
  openManualInBackground(m_controller->driver()->item.kxId, m_look.logName + QStringLiteral(" manual"));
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
