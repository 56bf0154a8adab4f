#include <memory>

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include "common/app_settings_opener.h"
#include "common/debug_log.h"
#include "common/network_info.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "ui_pages/permission/permission_prompts.h"
#include "ui_pages/tip_network/tip_network_page.h"

namespace brelo::test {
namespace permission_test {

namespace {

class CountingSettingsOpener : public AppSettingsOpener {
 public:
  CountingSettingsOpener() { AppSettingsOpener::setInstance(this); }
  ~CountingSettingsOpener() override { AppSettingsOpener::setInstance(nullptr); }
  bool openAppSettings() override {
    ++opened;
    return true;
  }
  int opened = 0;
};

PermissionDialog* shownPermissionDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<PermissionDialog*>(w); d && d->isVisible()) return d;
  }
  return nullptr;
}

TEST(LocalNetworkPermission, AlwaysSuccessAndOneSharedObject) {
  EXPECT_EQ(run(triggerLocalNetworkPermission()), "success");
  EXPECT_TRUE(NetworkInfo::exists());
  const int made = NetworkInfo::createdCount();
  EXPECT_EQ(run(triggerLocalNetworkPermission()), "success");
  EXPECT_EQ(NetworkInfo::createdCount(), made);
  EXPECT_EQ(made, 1);
}

TEST(PermissionBar, ReplacesTheShownBarForFiveSecondsAndOpensTheDialog) {
  FakeAppShell shell;
  showRSnackbar("Saved");
  run(showPermissionSnackBar(QString::fromLatin1(permission_text::kCallerMessage), nullptr));
  EXPECT_EQ(shell.cancelCount, 1);
  ASSERT_EQ(shell.bars.size(), 2);
  const AppShell::GlobalBar& bar = shell.bars.last();
  EXPECT_EQ(bar.title, "No Network Access");
  EXPECT_EQ(bar.text, "Brelo Control needs access to the local network to connect.");
  EXPECT_EQ(bar.actionText, "Learn More");
  EXPECT_EQ(bar.durationMs, 5000);
  EXPECT_EQ(bar.icon, kBarIconWifiOff);
  ASSERT_TRUE(bar.onTap);
  bar.onTap();
  PermissionDialog* dialog = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (dialog = shownPermissionDialog()) != nullptr; }));
  dialog->backButton()->click();
  EXPECT_TRUE(waitUntil([] { return shownPermissionDialog() == nullptr; }));
}

TEST(PermissionDialog, EveryLinkAndOpenSettingsGoToTheAppSettings) {
  CountingSettingsOpener opener;
  std::unique_ptr<PermissionDialog> dialog(showPermissionModal(nullptr));
  dialog->show();
  EXPECT_LE(dialog->width(), 400);
  QStringList texts;
  for (QPushButton* b : dialog->settingsButtons()) {
    texts << b->text();
    b->click();
  }
  EXPECT_EQ(texts, QStringList({"Settings >", "Privacy >", "Local Network >", "Open Settings"}));
  EXPECT_EQ(opener.opened, 4);
}

TEST(PermissionDialog, WithoutAnOpenerSettingsLinksLogOnly) {
  DebugLog::clearRecent();
  EXPECT_FALSE(openAppSettings());
  EXPECT_TRUE(DebugLog::contains(kNoAppSettings));
}

TEST(TipNetworkPage, TitleLinkAndPictureBox) {
  TempAppDirs dirs;
  CountingSettingsOpener opener;
  TipNetworkPage page;
  page.resize(420, 760);
  page.show();
  EXPECT_EQ(page.title(), "REMINDER");
  EXPECT_EQ(page.settingsLink()->text(), "(Settings > Brelo Control > Enable Local Network)");
  page.settingsLink()->click();
  EXPECT_EQ(opener.opened, 1);
  const QRect box = page.pictureBox();
  ASSERT_GT(box.height(), 100);
  EXPECT_NEAR(double(box.width()) / box.height(), 0.9241071428571429, 0.01);
  EXPECT_GE(box.left(), 40);
  EXPECT_LE(box.right(), page.width() - 40);
}

}  // namespace
}  // namespace permission_test
}  // namespace brelo::test
