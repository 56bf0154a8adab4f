#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include "feature/tools/av_bulk_provision/ui/av_wizard_panels.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace panels_test {

namespace {

QWidget* labelBuilder(QWidget* parent) { return new QLabel(QStringLiteral("panel body"), parent); }

TEST(AvWizardPanelController, NotifiesOnlyOnAChangedSidebarFlagButOnEveryShowInSidebar) {
  AvWizardPanelController c;
  QSignalSpy spy(&c, &AvWizardPanelController::changed);
  c.setSidebarAvailable(false);
  EXPECT_EQ(spy.count(), 0);
  c.setSidebarAvailable(true);
  c.setSidebarAvailable(true);
  EXPECT_EQ(spy.count(), 1);
  c.showInSidebar(AvWizardPanelKind::technicalLog);
  c.showInSidebar(AvWizardPanelKind::technicalLog);
  EXPECT_EQ(spy.count(), 3);
  EXPECT_EQ(c.sidebarKind, AvWizardPanelKind::technicalLog);
}

TEST(AvWizardPanelController, DrawerIsHeldUntilClearedAndOpenedAfterTheCurrentTurn) {
  AvWizardPanelController c;
  QSignalSpy open(&c, &AvWizardPanelController::drawerOpenRequested);
  c.openDrawer(labelBuilder, AvWizardPanelKind::ipPools, QStringLiteral("IP pools"));
  EXPECT_EQ(c.drawerTitle, QStringLiteral("IP pools"));
  EXPECT_EQ(open.count(), 0);
  ASSERT_TRUE(open.wait(2000));
  c.clearDrawer();
  EXPECT_FALSE(c.drawerTitle);
  EXPECT_FALSE(c.drawerBuilder);
}

// Which way a panel opens, by the window's width and whether a host or a
// docked side panel is there.
TEST(AvWizardPanels, OpensDockedInADrawerOrAsASheet) {
  struct Case {
    int width;
    bool withHost;
    bool sidebar;
    const char* expect;  // "sidebar", "drawer" or "sheet"
  };
  const Case cases[] = {
      {1400, true, true, "sidebar"}, {700, true, true, "sidebar"}, {700, true, false, "drawer"},
      {600, true, false, "drawer"},  {599, true, false, "sheet"},  {1400, true, false, "sheet"},
      {700, false, false, "sheet"},  {1400, false, true, "sheet"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.width << " host " << k.withHost << " sidebar " << k.sidebar);
    AvWizardPanelController controller;
    controller.sidebarAvailable = k.sidebar;
    QWidget window;
    window.resize(k.width, 800);
    QWidget* parent = &window;
    AvWizardPanelHost* host = nullptr;
    if (k.withHost) {
      host = new AvWizardPanelHost(&controller, &window);
      parent = host;
    }
    auto* view = new QWidget(parent);
    window.show();
    QSignalSpy drawer(&controller, &AvWizardPanelController::drawerOpenRequested);
    auto task = AvWizardPanels::open(labelBuilder, view, AvWizardPanelKind::subnet, QStringLiteral("Subnet sweep"));
    const std::string expect = k.expect;
    if (expect == "sheet") {
      auto* sheet = window.findChild<AvWizardBottomSheet*>();
      ASSERT_NE(sheet, nullptr);
      EXPECT_FALSE(task.isReady());
      EXPECT_EQ(sheet->height(), int(800 * AvWizardBottomSheet::kInitialHeightShare));
      EXPECT_EQ(sheet->closeButton()->toolTip(), QStringLiteral("Close"));
      sheet->closeButton()->click();
      EXPECT_TRUE(test::waitUntil([&] { return task.isReady(); }));
    } else {
      EXPECT_TRUE(task.isReady());
      EXPECT_EQ(window.findChild<AvWizardBottomSheet*>(), nullptr);
      if (expect == "sidebar") {
        EXPECT_EQ(controller.sidebarKind, AvWizardPanelKind::subnet);
        EXPECT_FALSE(controller.drawerBuilder);
      } else {
        EXPECT_EQ(controller.drawerTitle, QStringLiteral("Subnet sweep"));
        EXPECT_TRUE(drawer.wait(2000));
      }
    }
  }
}

TEST(AvWizardBottomSheet, HeightStaysBetweenItsLimits) {
  QWidget window;
  window.resize(400, 1000);
  window.show();
  auto* sheet = new AvWizardBottomSheet(labelBuilder, QStringLiteral("Technical log"), &window);
  sheet->setHeightShare(0.1);
  EXPECT_DOUBLE_EQ(sheet->heightShare(), 0.45);
  sheet->setHeightShare(1.0);
  EXPECT_DOUBLE_EQ(sheet->heightShare(), 0.96);
  EXPECT_EQ(sheet->height(), 960);
  window.resize(400, 500);
  EXPECT_EQ(sheet->height(), 480);
  delete sheet;
}

}  // namespace
}  // namespace panels_test
}  // namespace brelo::avbp
