// The app settings page (list, lock screen, MCP section listening), its two
// lock dialogs and the home layout page.
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>

#include "common/async/start_detached.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/app_settings/app_settings_state.h"
#include "feature/app_settings/settings_lock.h"
#include "feature/mcp/mcp_listen_section.h"
#include "gallery/gallery.h"
#include "support/test_support.h"
#include "ui_pages/app_settings/app_settings_page.h"
#include "ui_pages/app_settings/layout_settings_page.h"
#include "ui_pages/app_settings/settings_lock_dialogs.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery {
namespace gallery_app_settings {

namespace app_settings_gallery {

// Listening on two of the machine's addresses, one selected host gone.
class ListeningSample : public McpListenerControl {
 public:
  QCoro::Task<std::optional<int>> start(McpListenConfig config) override { co_return config.port; }
  QCoro::Task<void> stop() override { co_return; }
  bool isListening() const override { return true; }
  std::optional<int> listeningPort() const override { return 16180; }
  QStringList lastBindFailures() const override { return {}; }
  QCoro::Task<QStringList> candidateAddresses() override {
    co_return QStringList{QStringLiteral("192.168.1.20"), QStringLiteral("10.8.0.4")};
  }
  QCoro::Task<void> releaseOwnedResources() override { co_return; }
};

void sampleStore(bool singleDevice) {
  DeviceData::setRetryDelays({0, 0, 0});
  run(DeviceData::initDatabase());
  run(DeviceData::getAllDevice());
  const QList<DeviceItem> left = DeviceData::allDevices();
  for (const DeviceItem& d : left) run(DeviceData::deleteDevice(d.id));
  for (const char* tag : {"Boardroom panel", "Rack switch"}) {
    DeviceItem d;
    d.tag = QString::fromLatin1(tag);
    d.displayName = d.tag;
    d.modelid = 1;
    run(DeviceData::insertDevice(d));
  }
  AppData::setNow(app_settings_text::kSingleDeviceKey, singleDevice ? QStringLiteral("true") : QStringLiteral("false"));
  AppData::setNow("mcp_enabled", "true");
  AppData::setNow("mcp_bind_addresses", "[\"192.168.1.20\",\"192.168.1.99\"]");
}

QWidget* settingsSample(bool locked) {
  sampleStore(!locked);
  run(SettingsLock::disable());
  if (locked) run(SettingsLock::enable(QStringLiteral("gallery")));
  static ListeningSample listening;
  auto* page = new AppSettingsPage(listening, nullptr);
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  startDetached(nav->pushPage(page, {}), QStringLiteral("gallery page"));
  if (locked) {
    page->unlockField()->setText(QStringLiteral("wrong"));
    waitUntil([page] { return !page->state()->singleDeviceLoading; });
    page->unlockButton()->click();
  }
  return nav;
}

bool settingsReady(QWidget* w) {
  auto* page = w->findChild<AppSettingsPage*>();
  return page && !page->mcp()->loading && !page->state()->singleDeviceLoading && !page->state()->unlockBusy;
}

Registrar settingsList({"app_settings_page", QSize(520, 1480), [] { return settingsSample(false); }, settingsReady});

// At the window's opening size, where the row titles lost their descenders.
Registrar settingsWindow({"app_settings_page_window", QSize(900, 640), [] { return settingsSample(false); }, settingsReady});

Registrar settingsLocked({"app_settings_locked", QSize(520, 600), [] {
  QWidget* w = settingsSample(true);
  return w;
}, [](QWidget* w) {
  auto* page = w->findChild<AppSettingsPage*>();
  const bool ready = settingsReady(w) && page->gateShown() && !page->unlockError()->text().isEmpty();
  if (ready) run(SettingsLock::disable());
  return ready;
}});

Registrar enableDialog({"app_settings_enable_lock", QSize(440, 400), [] {
  auto* dialog = new EnableSettingsLockDialog;
  dialog->passwordField()->setText(QStringLiteral("one"));
  dialog->confirmField()->setText(QStringLiteral("two"));
  dialog->turnOnButton()->click();
  return static_cast<QWidget*>(dialog);
}, {}});

Registrar changeDialog({"app_settings_change_lock", QSize(440, 420), [] {
  auto* dialog = new ChangeSettingsLockPasswordDialog;
  dialog->newField()->setText(QStringLiteral(" "));
  dialog->saveButton()->click();
  return static_cast<QWidget*>(dialog);
}, {}});

// Both lock dialogs at the size they open with.
Registrar enableDialogOwnSize({"app_settings_enable_lock_own_size", QSize(), [] {
  return static_cast<QWidget*>(new EnableSettingsLockDialog);
}, {}});

Registrar changeDialogOwnSize({"app_settings_change_lock_own_size", QSize(), [] {
  return static_cast<QWidget*>(new ChangeSettingsLockPasswordDialog);
}, {}});

// Opened at its own size, then a mismatched confirmation: the error line
// arrives after the dialog is shown, as it does for the user.
Registrar enableDialogErrorAfterOpening({"app_settings_enable_lock_error_own_size", QSize(), [] {
  auto* dialog = new EnableSettingsLockDialog;
  dialog->passwordField()->setText(QStringLiteral("one"));
  dialog->confirmField()->setText(QStringLiteral("two"));
  return static_cast<QWidget*>(dialog);
}, [](QWidget* w) {
  auto* dialog = static_cast<EnableSettingsLockDialog*>(w);
  if (!dialog->errorLabel()->isVisible()) {
    dialog->turnOnButton()->click();
    return false;
  }
  return true;
}});

Registrar homeLayout({"home_layout_settings", QSize(480, 520), [] {
  DeviceData::setRetryDelays({0, 0, 0});
  run(DeviceData::initDatabase());
  AppData::setNow("home_layout_mode", "bottomBar");
  auto* page = new LayoutSettingsPage;
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  startDetached(nav->pushPage(page, {}), QStringLiteral("gallery page"));
  return static_cast<QWidget*>(nav);
}, [](QWidget* w) {
  auto* page = w->findChild<LayoutSettingsPage*>();
  return page && page->selected() == HomeLayoutMode::bottomBar;
}});

// The settings page behind its lock (the lock's password typed in), in a navigator.
QWidget* lockedSettingsPage() {
  sampleStore(false);
  run(SettingsLock::disable());
  run(SettingsLock::enable(QStringLiteral("gallery")));
  static ListeningSample listening;
  auto* page = new AppSettingsPage(listening, nullptr);
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  startDetached(nav->pushPage(page, {}), QStringLiteral("gallery page"));
  page->unlockField()->setText(QStringLiteral("gallery"));
  return static_cast<QWidget*>(nav);
}

// The busy looks: a small spinner in the place of "Unlock", "Turn on" and
// "Save" while their check runs, both actions off.
Registrar settingsLockedBusy({"app_settings_locked_busy", QSize(520, 600), lockedSettingsPage, [](QWidget* w) {
  auto* page = w->findChild<AppSettingsPage*>();
  if (!page || page->mcp()->loading || page->state()->singleDeviceLoading || !page->gateShown()) return false;
  if (!page->state()->unlockBusy) {
    page->state()->unlockBusy = true;
    emit page->state()->changed();
    run(SettingsLock::disable());
  }
  return !page->unlockButton()->isEnabled();
}});

Registrar enableDialogBusy({"app_settings_enable_lock_busy", QSize(440, 400), [] {
  auto* dialog = new EnableSettingsLockDialog;
  dialog->passwordField()->setText(QStringLiteral("one"));
  dialog->confirmField()->setText(QStringLiteral("one"));
  dialog->setBusy(true);
  return static_cast<QWidget*>(dialog);
}, {}});

Registrar changeDialogBusy({"app_settings_change_lock_busy", QSize(440, 420), [] {
  auto* dialog = new ChangeSettingsLockPasswordDialog;
  dialog->currentField()->setText(QStringLiteral("one"));
  dialog->newField()->setText(QStringLiteral("two"));
  dialog->confirmField()->setText(QStringLiteral("two"));
  dialog->setBusy(true);
  return static_cast<QWidget*>(dialog);
}, {}});

// Unlocked with the lock on: the switch on and "Change lock password" under it.
Registrar settingsLockOn({"app_settings_lock_on", QSize(520, 1480), lockedSettingsPage, [](QWidget* w) {
  auto* page = w->findChild<AppSettingsPage*>();
  if (!settingsReady(w)) return false;
  if (page->gateShown()) {
    if (!page->property("unlockPressed").toBool()) {
      page->setProperty("unlockPressed", true);
      page->unlockButton()->click();
    }
    return false;
  }
  const bool ready = page->lockSwitch()->isChecked() && page->changeLockButton()->isVisible();
  if (ready) run(SettingsLock::disable());
  return ready;
}});

}  // namespace app_settings_gallery
}  // namespace gallery_app_settings
}  // namespace brelo::test::gallery
