// The device page's menu opens the two connection dialogs; a change made in
// the HTTP sessions dialog marks the layout changed.
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "feature/devices/kx7/ui/connection_manager_dialog.h"
#include "feature/devices/kx7/ui/http_sessions_dialog.h"
#include "feature/devices/kx7/ui/main_page.h"
#include "feature/devices/kx7/ui/main_page/main_page_fixture.h"

namespace brelo::kx7::main_page_test {
namespace device_page_menu_test {

namespace {

class DevicePageMenuTest : public MainPageTest {
 protected:
  void TearDown() override {
    delete page;
    HttpConnectionManager::resetForTests();
    MainPageTest::TearDown();
  }
  MainPage* page = nullptr;
};

TEST_F(DevicePageMenuTest, MenuOpensBothDialogsAndSessionChangesMarkTheLayout) {
  const DeviceItem record = putRecord(text(layoutText({"p1:Lobby"}, 1000)));
  page = new MainPage();
  page->resize(1024, 700);
  page->show();
  RouteArgs args;
  args.deviceItem = record;
  page->start(args);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !page->loadingShown(); }));

  brelo::test::run(page->controller()->runMenuEntry(KebabMenu::connectionManager));
  auto* connections = page->findChild<ConnectionManagerDialog*>();
  ASSERT_TRUE(connections);
  EXPECT_TRUE(connections->isVisible());
  connections->close();
  EXPECT_TRUE(brelo::test::waitUntil([&] { return page->findChild<ConnectionManagerDialog*>() == nullptr; }));

  EXPECT_FALSE(page->saveButton()->isVisibleTo(page->topBarActions()));
  brelo::test::run(page->controller()->runMenuEntry(KebabMenu::httpSessions));
  auto* sessions = page->findChild<HttpSessionsDialog*>();
  ASSERT_TRUE(sessions);
  EXPECT_EQ(sessions->controller().model(), page->controller()->layout());
  QDialog* add = sessions->showAddConnectionDialog();
  add->findChild<QLineEdit*>(QStringLiteral("hostField"))->setText(QStringLiteral("127.0.0.7"));
  add->findChild<QPushButton*>(QStringLiteral("addButton"))->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->saveButton()->isVisibleTo(page->topBarActions()); }));
  EXPECT_TRUE((*page->controller()->layout()->metadata)["httpConnections"].contains("127.0.0.7:80"));
}

}  // namespace
}  // namespace device_page_menu_test
}  // namespace brelo::kx7::main_page_test
