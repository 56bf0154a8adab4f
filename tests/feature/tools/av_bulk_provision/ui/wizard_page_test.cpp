#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidgetAction>

#include "feature/tools/av_bulk_provision/ui/av_bulk_provision_wizard_page.h"
#include "feature/tools/av_bulk_provision/ui/widgets/device_status_bottom_drawer.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "common/async/start_detached.h"
#include "support/test_support.h"
#include "support/theme_applied.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/navigator_support.h"

#include "../wizard/verify_commit_fixture.h"
#include "../wizard/wizard_clock.h"

namespace brelo::avbp {
namespace wizard_page_test {

namespace {

using test::registryEntry;

const QString kSwitch = QStringLiteral("127.0.231.1");

// A live job with a verified row and a port the run died on: offered for
// resumption.
ProvisionJob resumableJob() {
  ProvisionJob job = test::liveSwitchJob(kSwitch);
  job.registry << registryEntry(QStringLiteral("r1"), DeviceRole::encoder, 1, QStringLiteral("127.0.231.21"),
                                ProvisioningStatus::verified);
  job.portLedger.put(test::ledgerEntry(1, PortLedgerStatus::verified));
  return job;
}

RouteArgs withSwitchIp(QVariant value) {
  RouteArgs args;
  args.extra.insert(QStringLiteral("switchIp"), value);
  return args;
}

class WizardPageTest : public test::WizardStoreTest {
 protected:
  void TearDown() override {
    delete m_page;
    WizardStoreTest::TearDown();
  }
  AvBulkProvisionWizardPage* open(const RouteArgs& args = {}) {
    m_page = new AvBulkProvisionWizardPage(m_clock.apply());
    m_page->resize(1280, 640);
    m_page->show();
    m_page->start(args);
    return m_page;
  }
  QDialog* waitDialog() {
    QDialog* d = nullptr;
    brelo::test::waitUntil([&] { return (d = m_page->findChild<QDialog*>()) != nullptr && d->isVisible(); });
    return d;
  }
  static QPushButton* button(QDialog* d, const QString& text) {
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }

  test::WizardClock m_clock;
  AvBulkProvisionWizardPage* m_page = nullptr;
};

TEST(WizardPageRules, TheSwitchAddressArgumentIsTakenOnlyAsANonBlankString) {
  EXPECT_EQ(AvBulkProvisionWizardPage::switchIpArgument(withSwitchIp(QStringLiteral(" 10.0.0.9 "))),
            QStringLiteral("10.0.0.9"));
  EXPECT_FALSE(AvBulkProvisionWizardPage::switchIpArgument(withSwitchIp(QStringLiteral("   "))));
  EXPECT_FALSE(AvBulkProvisionWizardPage::switchIpArgument(withSwitchIp(42)));
  EXPECT_FALSE(AvBulkProvisionWizardPage::switchIpArgument(RouteArgs{}));
}

TEST_F(WizardPageTest, StartsOnSetupWithTheArgumentsSwitchAndBackDisabled) {
  AvBulkProvisionWizardPage* page = open(withSwitchIp(QStringLiteral("127.0.231.9")));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !page->showsProgressOnly(); }));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->controller()->job.switchIp == QStringLiteral("127.0.231.9"); }));
  EXPECT_EQ(page->shownStep(), 0);
  EXPECT_FALSE(page->backButton()->isEnabled());
  EXPECT_TRUE(page->continueButton()->isVisible());
  EXPECT_FALSE(page->confirmResultsButton()->isVisible());
  // Menu at setup: only a new job (no log yet).
  QStringList values;
  for (const WizardMenuEntry& e : page->menuEntries()) values << e.value;
  EXPECT_EQ(values, QStringList{QStringLiteral("new_job")});
}

TEST_F(WizardPageTest, ResumingKeepsTheSavedJobAndIgnoresTheArgumentStartingNewAppliesIt) {
  for (const bool resume : {true, false}) {
    SCOPED_TRACE(resume ? "Resume" : "Start new job");
    store(resumableJob());
    AvBulkProvisionWizardPage* page = open(withSwitchIp(QStringLiteral("127.0.231.77")));
    QDialog* dialog = waitDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Resume saved job?"));
    // Escape does not close it.
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    button(dialog, resume ? QStringLiteral("Resume") : QStringLiteral("Start new job"))->click();
    AvBulkProvisionController* c = page->controller();
    ASSERT_TRUE(brelo::test::waitUntil([&] { return !c->resumePending; }));
    if (resume) {
      EXPECT_EQ(c->job.switchIp, kSwitch);
      EXPECT_EQ(c->job.registry.size(), 1);
      EXPECT_EQ(c->currentStep, AvBulkProvisionController::suggestedStepForJob(c->job));
    } else {
      ASSERT_TRUE(brelo::test::waitUntil([&] { return c->job.switchIp == QStringLiteral("127.0.231.77"); }));
      EXPECT_TRUE(c->job.registry.isEmpty());
    }
    delete m_page;
    m_page = nullptr;
  }
}

// On verify, with a log: each entry of the opened menu is a 48-pixel row
// named by its title and carrying its value, in the menu's order.
TEST_F(WizardPageTest, TheActionsMenuShowsItsEntriesAsRowsOfTheirTitles) {
  AvBulkProvisionWizardPage* page = open();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !page->showsProgressOnly(); }));
  AvBulkProvisionController* c = page->controller();
  c->job = test::liveSwitchJob(kSwitch);
  c->job.logLines << QStringLiteral("Port 1: encoder") << QStringLiteral("Port 2: decoder");
  c->currentStep = 4;
  std::unique_ptr<QMenu> menu(page->buildMenu(page));
  menu->popup(QPoint(0, 0));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return menu->isVisible(); }));
  QStringList titles, values;
  for (QAction* a : menu->actions()) {
    titles << a->text();
    values << a->data().toString();
    auto* tile = qobject_cast<QWidgetAction*>(a);
    ASSERT_NE(tile, nullptr) << a->text().toStdString();
    EXPECT_EQ(menu->actionGeometry(a).height(), 48) << a->text().toStdString();
  }
  EXPECT_EQ(titles, (QStringList{"Start new job", "Port isolation", "Device status", "IP pools", "Subnet sweep",
                                 "Technical log"}));
  EXPECT_EQ(values, (QStringList{"new_job", "isolation", "pipeline", "pools", "subnet", "log"}));
}

TEST_F(WizardPageTest, ContinueOnAStepThatIsNotReadyShowsItsHintAndStays) {
  AvBulkProvisionWizardPage* page = open();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !page->showsProgressOnly(); }));
  AvBulkProvisionController* c = page->controller();
  c->setPortIsolationMode(PortIsolationMode::switchAutomated);
  c->setSwitchIp(QString());
  brelo::test::run(page->onNext());
  EXPECT_EQ(c->currentStep, 0);
  EXPECT_EQ(page->messageBar()->text(), QStringLiteral("Enter the switch IP to continue."));
}

TEST_F(WizardPageTest, NotificationsOfOneTurnRebuildThePageOnce) {
  AvBulkProvisionWizardPage* page = open();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !page->showsProgressOnly(); }));
  QCoreApplication::processEvents();
  const int before = page->rebuildCount();
  page->controller()->_notifyNow();
  page->controller()->_notifyNow();
  page->panelController()->showInSidebar(AvWizardPanelKind::subnet);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->rebuildCount() > before; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(page->rebuildCount(), before + 1);
}

// A window 400 wide keeps its width on every step, also when the page was
// brought to its step before the window first showed: nothing on the page or
// in its bar needs more, so the narrow layout rules apply.
TEST_F(WizardPageTest, APageInAWindow400WideKeepsThatWidthOnEveryStep) {
  // The widths are the themed ones (its fonts and button paddings); the rest
  // of the suite runs without the theme, so it is taken off again after.
  const ::brelo::test::ThemeApplied themed;
  const std::pair<const char*, int> steps[] = {{"setup", 0}, {"run", 3}, {"verify", 4}, {"commit", 5}};
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    QPointer<AvBulkProvisionWizardPage> page = new AvBulkProvisionWizardPage(m_clock.apply());
    AvBulkProvisionController* c = page->controller();
    c->job = test::liveSwitchJob(kSwitch);
    c->initialized = true;
    c->currentStep = step;
    c->_notifyNow();
    Navigator nav;
    startDetached(nav.pushPage(page), QStringLiteral("wizard page"));
    nav.resize(400, 800);
    nav.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->shownStep(), step);
    EXPECT_LE(nav.minimumSizeHint().width(), 400);
    EXPECT_EQ(nav.width(), 400);
    EXPECT_EQ(page->width(), 400);
  }
}

// The device-status drawer pulled up over a step is a sheet: Esc lets it
// down and the wizard stays on its step; the next Esc leaves the wizard.
TEST_F(WizardPageTest, EscapeLetsThePulledUpStatusDrawerDownAndKeepsTheWizard) {
  Navigator nav;
  nav.setRoutes({{"/", [] { return new Page; }}});
  nav.resize(420, 860);
  nav.show();
  nav.activateWindow();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return nav.isActiveWindow(); }));
  auto home = brelo::test::startPush(nav, QStringLiteral("/"));
  QPointer<AvBulkProvisionWizardPage> page = new AvBulkProvisionWizardPage(m_clock.apply());
  AvBulkProvisionController* c = page->controller();
  c->job = test::liveSwitchJob(kSwitch);
  c->initialized = true;
  c->currentStep = 3;
  c->_notifyNow();
  auto outcome = std::make_shared<brelo::test::PushOutcome>();
  auto pushed = brelo::test::followPush(nav.pushPage(page), outcome);
  QCoreApplication::processEvents();
  ASSERT_EQ(nav.currentPage(), page.data());
  ASSERT_EQ(page->shownStep(), 3);
  auto* drawer = page->findChild<DeviceStatusBottomDrawer*>();
  ASSERT_NE(drawer, nullptr);
  ASSERT_TRUE(drawer->isVisible());
  const auto esc = [] {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_Escape);
  };

  // Collapsed it is part of the page; pulled up, twice over, Esc only lets it down.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    drawer->drawerController()->expand();
    ASSERT_TRUE(drawer->drawerController()->expanded());
    esc();
    QCoreApplication::processEvents();
    ASSERT_TRUE(page);
    EXPECT_FALSE(drawer->drawerController()->expanded());
    EXPECT_EQ(nav.currentPage(), page.data());
    EXPECT_EQ(page->shownStep(), 3);
    EXPECT_EQ(c->currentStep, 3);
    EXPECT_FALSE(outcome->done);
  }

  esc();
  EXPECT_TRUE(brelo::test::waitUntil([&] { return outcome->done; }));
}

}  // namespace
}  // namespace wizard_page_test
}  // namespace brelo::avbp
