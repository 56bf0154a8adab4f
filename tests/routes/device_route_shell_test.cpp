#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/app_settings/settings_lock.h"
#include "feature/devices/kx7/runtime/button_feedback.h"
#include "routes/device_route_guard_state.h"
#include "routes/ui/app_pages.h"
#include "routes/ui/device_exit_dialog.h"
#include "routes/ui/device_route_shell.h"
#include "routes/ui/placeholder_page.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/field_frame.h"
#include "widgets/shell/navigator_support.h"

namespace brelo::test {
namespace device_route_shell_test {

namespace {

class RouteGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    nav = std::make_unique<Navigator>();
    nav->setRoutes(routesWithPlainHome());
    nav->resize(600, 400);
    nav->show();
    home = startPush(*nav, "/");
  }
  void TearDown() override {
    nav.reset();
    ButtonFeedback::dismissAll();
    DeviceRouteGuardState::active = false;
    resetProcessWide();
  }

  // Preferences as the settings page leaves them; the lock reads them at start-up.
  void settings(bool singleDevice, bool lock, const QString& password = {}) {
    run(AppData::set("single_device_mode_enabled", singleDevice ? "true" : "false"));
    run(AppData::set("settings_lock_enabled", lock ? "true" : "false"));
    if (!password.isEmpty()) run(AppData::set("settings_lock_password", password));
    run(SettingsLock::load());
    run(DeviceRouteGuardState::refresh());
  }

  DeviceRouteShell* openDevice(const QString& route) {
    device = startPush(*nav, route);
    auto* shell = qobject_cast<DeviceRouteShell*>(nav->currentPage());
    if (!shell) return nullptr;
    QObject::connect(shell, &DeviceRouteShell::exitDialogShown, [this] { ++dialogsShown; });
    EXPECT_TRUE(waitUntil([&] { return shell->refreshedAtStart(); }));
    return shell;
  }

  void pressBack() {
    QAbstractButton* back = backButtonOf(*nav);
    ASSERT_TRUE(back);
    back->click();
  }

  DeviceExitDialog* waitForDialog(DeviceRouteShell* shell) {
    EXPECT_TRUE(waitUntil([&] { return shell->exitDialog() && shell->exitDialog()->isVisible(); }));
    return shell->exitDialog();
  }

  TempAppDirs m_dirs;
  FakeAppShell shell;
  std::unique_ptr<Navigator> nav;
  std::shared_ptr<PushOutcome> home;
  std::shared_ptr<PushOutcome> device;
  int dialogsShown = 0;
};

TEST_F(RouteGuardTest, WithEitherSettingOffBackLeavesAtOnce) {
  const std::pair<bool, bool> cases[] = {{true, false}, {false, true}, {false, false}};
  for (auto [single, lock] : cases) {
    SCOPED_TRACE(testing::Message() << "single " << single << " lock " << lock);
    settings(single, lock, "1234");
    DeviceRouteShell* page = openDevice("/MainPageKX519");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->holdsPop());
    pressBack();
    EXPECT_TRUE(waitUntil([&] { return device->done; }));
    EXPECT_EQ(nav->currentRouteName(), "/");
    EXPECT_EQ(dialogsShown, 0);
  }
}

TEST_F(RouteGuardTest, BothOnAsksForThePassword) {
  settings(true, true, "1234");
  DeviceRouteShell* page = openDevice("/MainPageKX765");
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->holdsPop());

  // Cancel keeps the page.
  pressBack();
  DeviceExitDialog* dialog = waitForDialog(page);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), "Return to device list");
  dialog->cancelButton()->click();
  EXPECT_TRUE(waitUntil([&] { return !page->exitDialog(); }));
  EXPECT_FALSE(device->done);
  EXPECT_EQ(nav->currentRouteName(), "/MainPageKX765");

  // A wrong password is refused in the dialog, which stays for another try.
  pressBack();
  dialog = waitForDialog(page);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->errorShown().isEmpty());
  dialog->passwordField()->setText("0000");
  dialog->unlockButton()->click();
  EXPECT_TRUE(waitUntil([&] { return dialog->errorShown() == "Incorrect password"; }));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->passwordField()->text(), "0000");
  EXPECT_FALSE(device->done);

  // The right one leaves.
  dialog->passwordField()->setText("1234");
  dialog->unlockButton()->click();
  EXPECT_TRUE(waitUntil([&] { return device->done; }));
  EXPECT_EQ(nav->currentRouteName(), "/");
  EXPECT_EQ(dialogsShown, 2);
}

TEST_F(RouteGuardTest, EnterInTheFieldUnlocks) {
  settings(true, true, "1234");
  DeviceRouteShell* page = openDevice("/MainPageRemoteRoku");
  ASSERT_TRUE(page);
  pressBack();
  DeviceExitDialog* dialog = waitForDialog(page);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->passwordField()->echoMode(), QLineEdit::Password);
  QTest::keyClicks(dialog->passwordField(), "1234");
  QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
  EXPECT_TRUE(waitUntil([&] { return device->done; }));
}

TEST_F(RouteGuardTest, APasswordChangedSinceStartUpCounts) {
  settings(true, true, "1234");
  DeviceRouteShell* page = openDevice("/MainPageKX519");
  ASSERT_TRUE(page);
  run(AppData::set("settings_lock_password", "9999"));  // changed elsewhere; the lock in memory still has 1234
  pressBack();
  DeviceExitDialog* dialog = waitForDialog(page);
  ASSERT_TRUE(dialog);
  dialog->passwordField()->setText("1234");
  dialog->unlockButton()->click();
  EXPECT_TRUE(waitUntil([&] { return dialog->errorShown() == "Incorrect password"; }));
  EXPECT_TRUE(dialog->passwordField()->property("error").toBool()) << "the field's outline shows the error";
  dialog->passwordField()->setText("9999");
  dialog->unlockButton()->click();
  EXPECT_TRUE(waitUntil([&] { return device->done; }));
}

TEST_F(RouteGuardTest, SingleDeviceModeSwitchedOffElsewhereLeavesWithoutAsking) {
  settings(true, true, "1234");
  DeviceRouteShell* page = openDevice("/MainPageKX519");
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->holdsPop());
  // As an MCP client would: the preference changes, the guard is not refreshed.
  run(AppData::set("single_device_mode_enabled", "false"));
  EXPECT_TRUE(DeviceRouteGuardState::active);
  pressBack();
  EXPECT_TRUE(waitUntil([&] { return device->done; }));
  EXPECT_EQ(dialogsShown, 0);
}

TEST_F(RouteGuardTest, ALockOnWithoutAStoredPasswordStaysOnAndAnyEntryLeaves) {
  settings(true, true);
  // The user's switch is left as it was: the lock still guards leaving.
  EXPECT_TRUE(SettingsLock::enabled());
  EXPECT_EQ(run(AppData::get("settings_lock_enabled")), QString("true"));
  EXPECT_TRUE(DeviceRouteGuardState::active);
  DeviceRouteShell* page = openDevice("/MainPageKX519");
  ASSERT_TRUE(page);
  pressBack();
  DeviceExitDialog* dialog = waitForDialog(page);
  ASSERT_TRUE(dialog);
  dialog->passwordField()->setText("anything");
  dialog->unlockButton()->click();
  EXPECT_TRUE(waitUntil([&] { return device->done; }));
  EXPECT_EQ(dialogsShown, 1);
}

TEST_F(RouteGuardTest, OnlyLeavingTheControlPanelDismissesButtonBubbles) {
  struct Case {
    const char* route;
    bool guard;
    bool dismissed;
  };
  const Case cases[] = {{"/MainPageKX-7", false, true},
                        {"/MainPageKX-7", true, true},
                        {"/MainPageKX519", false, false},
                        {"/MainPageWebShortcut", false, false},
                        {"/MainPageinDevelopment", true, false}};
  // Outlives the loop: a bubble left standing by one case is dismissed, and
  // counted, at the start of the next.
  int removed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.route << " guard " << c.guard);
    ButtonFeedback::dismissAll();
    removed = 0;
    ButtonFeedback::add([&] { ++removed; });
    ButtonFeedback::add([&] { ++removed; });
    settings(c.guard, c.guard, "1234");
    DeviceRouteShell* page = openDevice(c.route);
    ASSERT_TRUE(page);
    pressBack();
    if (c.guard) {
      DeviceExitDialog* dialog = waitForDialog(page);
      ASSERT_TRUE(dialog);
      dialog->passwordField()->setText("1234");
      dialog->unlockButton()->click();
    }
    EXPECT_TRUE(waitUntil([&] { return device->done; }));
    EXPECT_EQ(removed, c.dismissed ? 2 : 0);
    EXPECT_EQ(ButtonFeedback::shownCount(), c.dismissed ? 0 : 2);
  }
  ButtonFeedback::dismissAll();
}

TEST_F(RouteGuardTest, StayingOnTheControlPanelKeepsTheBubbles) {
  settings(true, true, "1234");
  int removed = 0;
  ButtonFeedback::add([&] { ++removed; });
  DeviceRouteShell* page = openDevice("/MainPageKX-7");
  ASSERT_TRUE(page);
  pressBack();
  DeviceExitDialog* dialog = waitForDialog(page);
  ASSERT_TRUE(dialog);
  dialog->reject();
  EXPECT_TRUE(waitUntil([&] { return !page->exitDialog(); }));
  EXPECT_EQ(removed, 0);
  EXPECT_FALSE(device->done);
  ButtonFeedback::dismissAll();
}

TEST_F(RouteGuardTest, WindowClosedWhileTheDialogIsOpenDoesNothingFurther) {
  settings(true, true, "1234");
  int removed = 0;
  ButtonFeedback::add([&] { ++removed; });
  DeviceRouteShell* page = openDevice("/MainPageKX-7");
  ASSERT_TRUE(page);
  pressBack();
  QPointer<DeviceExitDialog> dialog = waitForDialog(page);
  ASSERT_TRUE(dialog);
  nav.reset();
  EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
  EXPECT_TRUE(waitUntil([&] { return device->done; }));
  EXPECT_FALSE(device->result.has_value());
  EXPECT_EQ(removed, 0);
  ButtonFeedback::dismissAll();
}

// The password field is the application's field with "Password" on its
// outline, as the unlock dialogs' are, its characters shown as "•".
TEST(DeviceExitDialogLook, ThePasswordFieldCarriesItsLabelOnTheOutline) {
  DeviceExitDialog dialog;
  QLineEdit* field = dialog.passwordField();
  auto* frame = qobject_cast<FieldFrame*>(field->parentWidget());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlined);
  EXPECT_EQ(frame->label(), "Password");
  for (const QLabel* caption : dialog.findChildren<QLabel*>()) EXPECT_NE(caption->text(), "Password");
  // Also under the application's style sheet.
  const QString appSheet = qApp->styleSheet();
  qApp->setStyleSheet(QStringLiteral("QLineEdit { color: white; }"));
  field->setText(QStringLiteral("1234"));
  EXPECT_EQ(field->displayText(), QString(4, QChar(0x2022)));
  qApp->setStyleSheet(appSheet);
}

}  // namespace
}  // namespace device_route_shell_test
}  // namespace brelo::test
