// The settings page offscreen: the lock screen, turning the lock on and off
// through its dialogs, single-device mode and the device it opens, the
// default device password, and the home layout page.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "common/debug_log.h"
#include "common/lock_password.h"
#include "data/box_store.h"
#include "data/device_data.h"
#include "data/stored_secrets.h"
#include "feature/app_settings/app_settings_state.h"
#include "feature/mcp/mcp_listen_section.h"
#include "settings_fixture.h"
#include "ui_pages/app_settings/app_settings_page.h"
#include "ui_pages/app_settings/layout_settings_page.h"
#include "ui_pages/app_settings/settings_lock_dialogs.h"
#include "widgets/field_frame.h"

namespace brelo::test {
namespace app_settings_page_test {

namespace {

class NoListeners : public McpListenerControl {
 public:
  QCoro::Task<std::optional<int>> start(McpListenConfig) override { co_return std::nullopt; }
  QCoro::Task<void> stop() override { co_return; }
  bool isListening() const override { return false; }
  std::optional<int> listeningPort() const override { return std::nullopt; }
  QStringList lastBindFailures() const override { return {}; }
  QCoro::Task<QStringList> candidateAddresses() override { co_return QStringList{}; }
  QCoro::Task<void> releaseOwnedResources() override { co_return; }
};

class SettingsPage : public SettingsFixture {
 protected:
  AppSettingsPage* open() {
    page = std::make_unique<AppSettingsPage>(listeners, nullptr);
    page->resize(480, 900);
    page->show();
    page->start({});
    EXPECT_TRUE(waitUntil([&] { return !page->state()->singleDeviceLoading && !page->mcp()->loading; }));
    return page.get();
  }
  template <typename D>
  D* waitDialog() {
    D* found = nullptr;
    waitUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) found = d;
      return found != nullptr;
    });
    return found;
  }
  NoListeners listeners;
  std::unique_ptr<AppSettingsPage> page;
};

TEST_F(SettingsPage, TheLockScreenAsksForTheExactPassword) {
  run(SettingsLock::enable(QStringLiteral("pw")));
  open();
  ASSERT_TRUE(page->gateShown());
  page->unlockButton()->click();
  EXPECT_EQ(page->unlockError()->text(), QString("Enter password"));
  QTest::keyClicks(page->unlockField(), QStringLiteral("pw "));
  page->unlockButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !page->state()->unlockBusy; }));
  EXPECT_EQ(page->unlockError()->text(), QString("Incorrect password"));
  EXPECT_EQ(page->unlockField()->text(), QString("pw ")) << "the entry stays";
  page->unlockField()->setText(QStringLiteral("pw"));
  QTest::keyClick(page->unlockField(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return !page->gateShown(); }));
  EXPECT_TRUE(page->unlockField()->text().isEmpty());
  EXPECT_TRUE(page->lockSwitch()->isChecked());
  EXPECT_TRUE(page->changeLockButton()->isVisible());
}

TEST_F(SettingsPage, ALockOnWithoutAStoredPasswordShowsTheLockScreenAndAnyEntryOpensIt) {
  AppData::setNow(SettingsLock::kEnabledKey, QStringLiteral("true"));
  run(SettingsLock::load());
  open();
  ASSERT_TRUE(page->gateShown());
  page->unlockButton()->click();
  EXPECT_EQ(page->unlockError()->text(), QString("Enter password"));
  EXPECT_TRUE(page->gateShown());
  page->unlockField()->setText(QStringLiteral("whatever"));
  page->unlockButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !page->gateShown(); }));
  EXPECT_TRUE(page->lockSwitch()->isChecked());
  EXPECT_EQ(pref(SettingsLock::kEnabledKey), QString("true"));
}

TEST_F(SettingsPage, TurningTheLockOnThroughItsDialogClosesThePageAndOffAsksNothing) {
  open();
  EXPECT_FALSE(page->gateShown());
  page->lockSwitch()->click();
  auto* dialog = waitDialog<EnableSettingsLockDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(page->lockSwitch()->isChecked()) << "the switch waits for the dialog";
  dialog->passwordField()->setText(QStringLiteral(" one "));
  dialog->confirmField()->setText(QStringLiteral("two"));
  dialog->turnOnButton()->click();
  EXPECT_EQ(dialog->errorLabel()->text(), QString("Passwords do not match"));
  dialog->confirmField()->setText(QStringLiteral("one"));
  dialog->turnOnButton()->click();
  ASSERT_TRUE(waitUntil([&] { return SettingsLock::enabled(); }));
  EXPECT_TRUE(run(SettingsLock::verify(QStringLiteral("one")))) << "stored trimmed";

  // Reopened: locked; unlock, then switch it off.
  open();
  ASSERT_TRUE(page->gateShown());
  page->unlockField()->setText(QStringLiteral("one"));
  page->unlockButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !page->gateShown(); }));
  page->lockSwitch()->click();
  ASSERT_TRUE(waitUntil([&] { return !page->state()->lockSwitch; }));
  EXPECT_EQ(pref(SettingsLock::kEnabledKey), QString("false"));
  EXPECT_EQ(pref(SettingsLock::kPasswordKey), QString("<absent>"));
}

TEST_F(SettingsPage, CancellingTheEnableDialogLeavesTheLockOff) {
  open();
  page->lockSwitch()->click();
  auto* dialog = waitDialog<EnableSettingsLockDialog>();
  ASSERT_NE(dialog, nullptr);
  dialog->cancelButton()->click();
  QTest::qWait(0);
  EXPECT_FALSE(SettingsLock::enabled());
  EXPECT_FALSE(page->lockSwitch()->isChecked());
}

TEST_F(SettingsPage, AWrongCurrentPasswordKeepsTheChangeDialogAndItsEntries) {
  run(SettingsLock::enable(QStringLiteral("old")));
  open();
  page->state()->unlocked = true;
  Q_EMIT page->state()->changed();
  page->changeLockButton()->click();
  auto* dialog = waitDialog<ChangeSettingsLockPasswordDialog>();
  ASSERT_NE(dialog, nullptr);
  dialog->currentField()->setText(QStringLiteral("bad"));
  dialog->newField()->setText(QStringLiteral("new"));
  dialog->confirmField()->setText(QStringLiteral("new"));
  dialog->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !dialog->errorLabel()->text().isEmpty(); }));
  EXPECT_EQ(dialog->errorLabel()->text(), QString("Incorrect current password"));
  EXPECT_EQ(dialog->currentField()->text(), QString("bad"));
  EXPECT_TRUE(dialog->isVisible());
  dialog->currentField()->setText(QStringLiteral("old"));
  dialog->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
  EXPECT_TRUE(run(SettingsLock::verify(QStringLiteral("new"))));
}

TEST_F(SettingsPage, SingleDeviceModeStoresTheDeviceItOpens) {
  open();
  EXPECT_FALSE(page->deviceChoice()->isVisible());
  page->singleDeviceSwitch()->click();
  ASSERT_TRUE(waitUntil([&] { return page->noDeviceHint()->isVisible(); }));
  EXPECT_EQ(pref(app_settings_text::kDefaultDeviceKey), QString("<absent>")) << "no device, no id";

  const DeviceItem a = addDevice(QStringLiteral("Lobby"));
  const DeviceItem b = addDevice(QStringLiteral("Hall"));
  AppData::setNow(app_settings_text::kDefaultDeviceKey, QStringLiteral("not a number"));
  open();
  ASSERT_TRUE(page->deviceChoice()->isVisible());
  EXPECT_EQ(pref(app_settings_text::kDefaultDeviceKey), QString::number(a.id)) << "replaced by the first device";
  page->deviceChoice()->setCurrentIndex(page->deviceChoice()->findData(b.id));
  Q_EMIT page->deviceChoice()->activated(page->deviceChoice()->currentIndex());
  ASSERT_TRUE(waitUntil([&] { return pref(app_settings_text::kDefaultDeviceKey) == QString::number(b.id); }));

  // A stored id of a deleted device shows the first device but is kept.
  AppData::setNow(app_settings_text::kDefaultDeviceKey, QStringLiteral("9999"));
  open();
  EXPECT_EQ(page->deviceChoice()->currentData().toInt(), a.id);
  EXPECT_EQ(pref(app_settings_text::kDefaultDeviceKey), QString("9999"));

  // Off keeps the id; on again stores the effective one.
  page->singleDeviceSwitch()->click();
  ASSERT_TRUE(waitUntil([&] { return pref(app_settings_text::kSingleDeviceKey) == QString("false"); }));
  EXPECT_EQ(pref(app_settings_text::kDefaultDeviceKey), QString("9999"));
  page->singleDeviceSwitch()->click();
  ASSERT_TRUE(waitUntil([&] { return pref(app_settings_text::kDefaultDeviceKey) == QString::number(a.id); }));
}

TEST_F(SettingsPage, TheDefaultDevicePasswordIsShownAndStoredSealed) {
  open();
  EXPECT_EQ(page->defaultPasswordField()->text(), QString::fromLatin1(AppDataKeys::kDefaultDevicePasswordFallback));
  page->defaultPasswordField()->setFocus();
  page->defaultPasswordField()->setText(QStringLiteral("site-pass"));
  Q_EMIT page->defaultPasswordField()->editingFinished();
  EXPECT_EQ(StoredSecrets::defaultDevicePassword(), QString("site-pass"));
  EXPECT_FALSE(pref(AppDataKeys::kDefaultDevicePassword).contains(QStringLiteral("site-pass")));
}

TEST_F(SettingsPage, NavigationRowsOpenTheirRoutes) {
  open();
  for (const char* route : {app_settings_text::kRouteLocalSync, app_settings_text::kRouteRawConfig,
                            app_settings_text::kRouteLoadRawConfig}) {
    page->navigationRow(QString::fromLatin1(route))->click();
    ASSERT_FALSE(shell.pushes.isEmpty());
    EXPECT_EQ(shell.pushes.last().name, QString::fromLatin1(route));
    shell.closeRoute();
  }
}

// Each row's title and subtitle get the height their font needs: a row fixed
// below it cut the descenders of "Sync" and "configuration". A window shorter
// than the page (the list scrolls) gives each row its minimum, which cut them too.
TEST_F(SettingsPage, NavigationRowsGiveTheirTextsTheWholeLineHeight) {
  open();
  for (const int windowHeight : {900, 300}) {
    page->resize(480, windowHeight);
    QApplication::processEvents();
    for (const char* route : {app_settings_text::kRouteLocalSync, app_settings_text::kRouteRawConfig,
                              app_settings_text::kRouteLoadRawConfig}) {
      QPushButton* row = page->navigationRow(QString::fromLatin1(route));
      ASSERT_NE(row, nullptr);
      for (QLabel* label : row->findChildren<QLabel*>()) {
        const int need = label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), need) << windowHeight << " " << route << ": " << label->text().toStdString();
      }
    }
  }
}

TEST_F(SettingsPage, KeepingTheStoredMcpPasswordIsAVisibleChoiceAndAnEmptyFieldIsRefused) {
  open();  // the first visit shows the new password once
  ASSERT_FALSE(page->mcpPassword()->text().isEmpty());
  EXPECT_FALSE(page->mcpKeepPassword()->isChecked());
  const QString shown = page->mcpPassword()->text();
  page.reset();
  open();
  EXPECT_TRUE(page->mcpPassword()->text().isEmpty());
  EXPECT_TRUE(page->mcpKeepPassword()->isVisible());
  EXPECT_TRUE(page->mcpKeepPassword()->isChecked());
  const QString stored = run(McpListenSettings::load()).passwordHash;
  ASSERT_TRUE(lock_password::matches(stored, shown));

  QSignalSpy messages(page->mcp(), &McpListenSection::message);
  page->mcpKeepPassword()->click();
  EXPECT_FALSE(page->mcp()->keepPassword);
  page->mcpUser()->setText(QString());
  QTest::keyClicks(page->mcpUser(), QStringLiteral("other"));
  page->mcpSave()->click();
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty() && !page->mcp()->busy; }));
  EXPECT_EQ(messages.takeFirst().value(0).toString(), QString::fromUtf8(mcp_section_text::kCredentialsEmpty));
  EXPECT_EQ(pref("mcp_basic_user"), QString("brelo")) << "nothing stored";
  EXPECT_EQ(run(McpListenSettings::load()).passwordHash, stored);

  // Typing a password unticks the box; ticking it empties the field again.
  page->mcpKeepPassword()->click();
  QTest::keyClicks(page->mcpPassword(), QStringLiteral("n3w"));
  EXPECT_FALSE(page->mcpKeepPassword()->isChecked());
  page->mcpKeepPassword()->click();
  EXPECT_TRUE(page->mcpPassword()->text().isEmpty());
  page->mcpSave()->click();
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty() && !page->mcp()->busy; }));
  EXPECT_EQ(messages.takeFirst().value(0).toString(), QString::fromUtf8(mcp_section_text::kSavedOff));
  EXPECT_EQ(pref("mcp_basic_user"), QString("other"));
  EXPECT_EQ(run(McpListenSettings::load()).passwordHash, stored) << "kept";
}

// A lock dialog opened at its own size grows when its error line appears,
// instead of squeezing its fields and texts into the height it opened with.
TEST_F(SettingsFixture, ALockDialogGrowsForItsErrorLine) {
  struct Case {
    const char* name;
    std::function<QDialog*()> make;
  };
  const Case cases[] = {
      {"turn on, passwords differ",
       [] {
         auto* d = new EnableSettingsLockDialog;
         d->passwordField()->setText(QStringLiteral("one"));
         d->confirmField()->setText(QStringLiteral("two"));
         return static_cast<QDialog*>(d);
       }},
      {"change, blank new password",
       [] {
         auto* d = new ChangeSettingsLockPasswordDialog;
         d->newField()->setText(QStringLiteral(" "));
         return static_cast<QDialog*>(d);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QDialog> dialog(c.make());
    dialog->adjustSize();
    dialog->show();
    QApplication::processEvents();
    QLabel* error = nullptr;
    if (auto* e = qobject_cast<EnableSettingsLockDialog*>(dialog.get())) {
      error = e->errorLabel();
      e->turnOnButton()->click();
    } else if (auto* ch = qobject_cast<ChangeSettingsLockPasswordDialog*>(dialog.get())) {
      error = ch->errorLabel();
      ch->saveButton()->click();
    }
    ASSERT_NE(error, nullptr);
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    QApplication::processEvents();
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
      EXPECT_GE(field->height(), field->sizeHint().height()) << field->accessibleName().toStdString();
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (!label->isVisible()) continue;
      const int need = label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
      EXPECT_GE(label->height(), need) << label->text().toStdString();
    }
  }
}

// Each password field of the two lock dialogs is the application's field
// with its label on the outline, as the lock screen's is: no caption above.
TEST_F(SettingsFixture, TheLockDialogsPasswordFieldsCarryTheirLabelsOnTheOutline) {
  const std::pair<const char*, std::function<QDialog*()>> dialogs[] = {
      {"turn on", [] { return static_cast<QDialog*>(new EnableSettingsLockDialog); }},
      {"change", [] { return static_cast<QDialog*>(new ChangeSettingsLockPasswordDialog); }},
  };
  for (const auto& [name, make] : dialogs) {
    SCOPED_TRACE(name);
    std::unique_ptr<QDialog> dialog(make());
    const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
    ASSERT_GE(fields.size(), 2);
    for (QLineEdit* field : fields) {
      auto* frame = qobject_cast<FieldFrame*>(field->parentWidget());
      ASSERT_TRUE(frame) << field->accessibleName().toStdString();
      EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlined);
      EXPECT_EQ(frame->label(), field->accessibleName());
      EXPECT_EQ(field->echoMode(), QLineEdit::Password);
      for (const QLabel* caption : dialog->findChildren<QLabel*>()) EXPECT_NE(caption->text(), frame->label());
    }
  }
}

TEST_F(SettingsFixture, TheHomeLayoutPageReadsAndStoresTheChoice) {
  const struct {
    const char* stored;
    HomeLayoutMode mode;
  } reads[] = {{nullptr, HomeLayoutMode::default_},
               {"default", HomeLayoutMode::default_},
               {"BottomBar", HomeLayoutMode::default_},
               {"bottomBar", HomeLayoutMode::bottomBar},
               {"inputsOutputsOnly", HomeLayoutMode::inputsOutputsOnly}};
  for (const auto& r : reads) {
    if (r.stored) AppData::setNow(home_layout_text::kKey, QString::fromLatin1(r.stored));
    else AppData::removeNow(home_layout_text::kKey);
    LayoutSettingsPage page;
    page.start({});
    ASSERT_TRUE(waitUntil([&] { return page.option(r.mode)->isChecked(); })) << (r.stored ? r.stored : "absent");
    EXPECT_EQ(pref(home_layout_text::kKey), r.stored ? QString::fromLatin1(r.stored) : QString("<absent>"))
        << "nothing written by opening";
  }
  LayoutSettingsPage page;
  page.option(HomeLayoutMode::inputsOutputsOnly)->click();
  EXPECT_EQ(pref(home_layout_text::kKey), QString("inputsOutputsOnly"));
  page.option(HomeLayoutMode::default_)->click();
  EXPECT_EQ(pref(home_layout_text::kKey), QString("default_"));

  // A store that cannot be written: the choice shows, the failure is logged,
  // nothing throws out of the click.
  DebugLog::clearRecent();
  DeviceData::prefsBox()->failNextWrite(QStringLiteral("write failed: database or disk is full"));
  page.option(HomeLayoutMode::bottomBar)->click();
  EXPECT_TRUE(page.option(HomeLayoutMode::bottomBar)->isChecked());
  EXPECT_EQ(pref(home_layout_text::kKey), QString("default_"));
  EXPECT_TRUE(DebugLog::contains(
      QStringLiteral("LayoutSettingsPage: home layout not kept: write failed: database or disk is full")));
}

}  // namespace
}  // namespace app_settings_page_test
}  // namespace brelo::test
