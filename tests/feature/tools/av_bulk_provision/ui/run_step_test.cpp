#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QIcon>
#include <QImage>
#include <QScrollArea>
#include <QTest>

#include "feature/tools/av_bulk_provision/ui/av_wizard_panels.h"
#include "feature/tools/av_bulk_provision/ui/steps/run_step.h"
#include "feature/tools/av_bulk_provision/ui/widgets/provision_run_phase_card.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace run_step_test {

namespace {

TEST(RunHeroText, TitleAndDetailFollowTheRun) {
  struct Case {
    bool running, dryRun;
    std::optional<int> port;
    qint64 done, total;
    bool adHoc;
    const char* title;
    const char* detail;
  };
  const Case cases[] = {
      {true, false, 5, 0, 4, false, "Working on port 5", "Provisioning device on this port\u2026"},
      {true, true, 5, 0, 4, false, "Working on port 5", "Simulating device setup\u2026"},
      {true, false, 2, 0, 0, true, "Working on unit #2", "Provisioning this unit\u2026"},
      {true, false, std::nullopt, 0, 4, false, "Preparing\u2026", "Isolating ports and starting sequence"},
      {false, false, std::nullopt, 1, 1, false, "Run complete", "1 device processed"},
      {false, false, std::nullopt, 3, 2, false, "Run complete", "3 devices processed"},
      {false, true, std::nullopt, 0, 1, false, "Ready for preview", "1 device in queue"},
      {false, false, std::nullopt, 0, 6, false, "Ready for live run", "6 devices in queue"},
      {false, false, std::nullopt, 0, 0, false, "Ready for live run", "No ports queued"},
      {false, false, std::nullopt, 2, 6, false, "Paused", "2 of 6 done"},
  };
  for (const Case& k : cases) {
    const RunHeroText t = RunHeroText::of(k.running, k.dryRun, k.port, k.done, k.total, k.adHoc);
    EXPECT_EQ(t.title, QString::fromUtf8(k.title));
    EXPECT_EQ(t.detail, QString::fromUtf8(k.detail));
  }
}

TEST(RunStepRules, IsolationSubtitleCountsIsolatedAndOpenPorts) {
  AvBulkProvisionController c;
  EXPECT_EQ(RunStep::isolationSubtitle(c), QStringLiteral("Status unknown \u2014 open to Isolate / Open port"));
  c.portIsolationStatus = {{1, PortIsolationUiStatus::isolated},
                           {2, PortIsolationUiStatus::isolated},
                           {3, PortIsolationUiStatus::open},
                           {4, PortIsolationUiStatus::error}};
  EXPECT_EQ(RunStep::isolationSubtitle(c), QStringLiteral("2 isolated \u00b7 1 open"));
}

TEST(RunStepRules, GateAreaOpensForEachGateAndTheManualPortOrPair) {
  AvBulkProvisionController c;
  EXPECT_FALSE(RunStep::usesGateArea(c));
  c.awaitingManualConnect = true;  // no port yet: not the gate card
  EXPECT_FALSE(RunStep::usesGateArea(c));
  c.manualConnectIsPair = true;
  EXPECT_TRUE(RunStep::usesGateArea(c));
  c.manualConnectIsPair = false;
  c.manualConnectPort = 3;
  EXPECT_TRUE(RunStep::usesGateArea(c));
  c.awaitingManualConnect = false;
  c.awaitingPortContinue = true;
  EXPECT_TRUE(RunStep::usesGateArea(c));
}

// A switch-automated job without a complete switch setup has no isolation
// entry and falls back to the subnet panel.
TEST(RunStepRules, SidePanelDefaultsToSubnetWithoutASwitch) {
  AvBulkProvisionController c;
  c.job.portIsolationMode = PortIsolationMode::switchAutomated;
  c.job.switchIp.clear();
  EXPECT_EQ(RunStep::defaultSidebarKind(c), AvWizardPanelKind::subnet);
  EXPECT_FALSE(RunStep::sidePanelKinds(c).contains(AvWizardPanelKind::isolation));
}

TEST(RunStepView, ButtonsFollowTheRunAndADryRunStartsWithoutAQuestion) {
  AvBulkProvisionController c;
  c.job.portIsolationMode = PortIsolationMode::switchAutomated;
  c.job.usePortPlanTemplate = false;
  c.job.dryRun = true;
  QWidget window;
  window.resize(500, 800);
  auto* step = new RunStep(&c, &window);
  step->resize(500, 800);
  window.show();
  ASSERT_NE(step->startButton(), nullptr);
  EXPECT_EQ(step->startButton()->text(), QStringLiteral("Start preview"));
  EXPECT_FALSE(step->stopButton()->isEnabled());
  c.running = true;
  c._notifyNow();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return step->startButton() && step->startButton()->text() == QStringLiteral("Running\u2026"); }));
  EXPECT_FALSE(step->startButton()->isEnabled());
  // "Running…" carries the hourglass, disabled.
  EXPECT_FALSE(step->startButton()->icon().isNull());
  EXPECT_EQ(step->startButton()->findChild<CircularSpinner*>(), nullptr);
  {
    // The hourglass at the size of a button's glyph, in the colour of the
    // button's own label, greyed with it.
    QPushButton reference;
    reference.setEnabled(false);
    theme::setButtonGlyph(&reference, kIconHourglassEmpty);
    const QSize size = step->startButton()->iconSize();
    EXPECT_EQ(size, reference.iconSize());
    EXPECT_EQ(step->startButton()->icon().pixmap(size, QIcon::Disabled).toImage(),
              reference.icon().pixmap(size, QIcon::Disabled).toImage());
  }
  EXPECT_TRUE(step->stopButton()->isEnabled());
  c.abortRequested = true;
  c._notifyNow();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return step->stopButton()->text() == QStringLiteral("Stopping\u2026"); }));
  EXPECT_FALSE(step->stopButton()->isEnabled());
  c.running = false;
  c.abortRequested = false;
  c._notifyNow();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return step->startButton() && step->startButton()->isEnabled(); }));
  EXPECT_FALSE(step->startButton()->icon().isNull());
  auto run = step->startRun();
  EXPECT_TRUE(brelo::test::waitUntil([&] { return run.isReady(); }));
  EXPECT_EQ(window.findChild<QDialog*>(), nullptr);
}

// Start and Stop stand under the hero card while the run goes on, and Stop
// stays where the pointer found it through progress; while a gate card (a
// unit awaited on a port, the go-ahead for the next one) takes the hero's
// place, the actions lead the scrolling list under it.
TEST(RunStepView, StopKeepsItsPlaceWhileALiveRunUpdates) {
  AvBulkProvisionController c;
  c.job.portIsolationMode = PortIsolationMode::switchAutomated;
  c.job.usePortPlanTemplate = false;
  c.job.dryRun = false;
  c.running = true;
  QWidget window;
  window.resize(500, 800);
  auto* step = new RunStep(&c, &window);
  step->resize(500, 800);
  window.show();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return step->stopButton() && step->stopButton()->isVisible(); }));
  const QRect first(step->stopButton()->mapTo(&window, QPoint(0, 0)), step->stopButton()->size());
  // Below the hero card, as the top area orders them.
  QLabel* hero = nullptr;
  for (QLabel* l : step->findChildren<QLabel*>())
    if (l->isVisible() && l->text() == step->heroTitle()) hero = l;
  ASSERT_NE(hero, nullptr);
  EXPECT_GT(first.top(), hero->mapTo(&window, QPoint(0, hero->height())).y());
  struct Stage {
    const char* name;
    bool remade;
    std::function<void()> apply;
  };
  const Stage stages[] = {
      {"a port is worked on", false, [&] { c.currentPort = 3; }},
      {"a unit is awaited on the port", true, [&] { c.awaitingFactoryDetect = true; }},
      {"the next port waits for the go-ahead", true,
       [&] {
         c.awaitingFactoryDetect = false;
         c.awaitingPortContinue = true;
         c.runDoneCount = 1;
       }},
      {"the run goes on", true, [&] {
         c.awaitingPortContinue = false;
         c.currentPort = 4;
       }},
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.name);
    QPointer<QPushButton> before = step->stopButton();
    stage.apply();
    c._notifyNow();
    if (stage.remade) {
      // A gate card comes or goes: the view is made anew around it.
      ASSERT_TRUE(brelo::test::waitUntil([&] { return !before && step->stopButton() && step->stopButton()->isVisible(); }));
    } else {
      // Progress alone updates the view in place.
      ASSERT_TRUE(brelo::test::waitUntil([&] { return step->heroTitle() == QStringLiteral("Working on port 3"); }));
      EXPECT_EQ(step->stopButton(), before.data());
    }
    QCoreApplication::processEvents();
    const QRect now(step->stopButton()->mapTo(&window, QPoint(0, 0)), step->stopButton()->size());
    if (QWidget* gate = step->gateCard()) {
      const int gateBottom = gate->mapTo(&window, QPoint(0, gate->height())).y();
      EXPECT_GE(now.top(), gateBottom) << "the actions come after the gate card";
      QScrollArea* list = nullptr;
      for (QScrollArea* a : step->findChildren<QScrollArea*>())
        if (a->widget() && a->widget()->isAncestorOf(step->stopButton())) list = a;
      EXPECT_NE(list, nullptr) << "the actions scroll with the list";
    } else {
      EXPECT_EQ(now, first);
    }
    EXPECT_TRUE(step->stopButton()->isEnabled());
  }
}

// On a wide window the cockpit and the docked side panel are parted by a
// 1 px line in the outline variant, as on the other steps, and so is the
// panel's header from its body: no line in the text colour.
TEST(RunStepView, TheDividersAreTheOutlineVariant) {
  AvBulkProvisionController c;
  c.job.portIsolationMode = PortIsolationMode::manualPhysical;
  c.job.usePortPlanTemplate = false;
  QWidget window;
  window.resize(1400, 900);
  auto* step = new RunStep(&c, &window);
  step->resize(1400, 900);
  window.show();
  ASSERT_TRUE(brelo::test::waitUntil([&] {
    auto* side = step->findChild<QWidget*>(QStringLiteral("runSidePanel"));
    return side && side->isVisible();
  }));
  int vertical = 0, horizontal = 0;
  for (QWidget* w : step->findChildren<QWidget*>()) {
    if (!w->isVisible() || !w->autoFillBackground()) continue;
    const bool v = w->width() == 1 && w->height() > 100;
    const bool h = w->height() == 1 && w->width() > 100;
    if (!v && !h) continue;
    EXPECT_EQ(w->palette().color(QPalette::Window), theme::kOutlineVariant);
    (v ? vertical : horizontal)++;
  }
  EXPECT_EQ(vertical, 1) << "between the cockpit and the side panel";
  EXPECT_GE(horizontal, 1) << "under the side panel's header";
  for (QFrame* f : step->findChildren<QFrame*>())
    if (f->isVisible()) {
      EXPECT_FALSE(f->frameShape() == QFrame::VLine || f->frameShape() == QFrame::HLine) << f->objectName().toStdString();
    }
}

// As a run goes from port to port (progress, the role, finished devices,
// isolation states), the cockpit updates its rows where they are: nothing is
// made anew, so nothing flickers, moves or loses the keyboard focus.
TEST(RunStepView, ProgressUpdatesTheRowsInPlace) {
  AvBulkProvisionController c;
  c.job.portIsolationMode = PortIsolationMode::switchAutomated;
  c.job.switchModel = SwitchModel::kx266;
  c.job.switchIp = QStringLiteral("127.0.0.1");
  c.job.usePortPlanTemplate = false;
  c.job.dryRun = false;
  c.job.portPlan = port_plan::defaultPortPlan(8);
  for (int i = 0; i < 4; ++i) c.job.portPlan[i].role = i % 2 == 0 ? PortPlanRole::encoder : PortPlanRole::decoder;
  c.running = true;
  QWidget window;
  window.resize(500, 800);
  auto* step = new RunStep(&c, &window);
  step->resize(500, 800);
  window.show();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return step->stopButton() && step->stopButton()->isVisible(); }));
  auto* phase = step->findChild<ProvisionRunPhaseCard*>();
  ASSERT_NE(phase, nullptr);
  const QPointer<QPushButton> stop = step->stopButton();
  const QPointer<ProvisionRunPhaseCard> phaseCard = phase;
  const QList<AvWizardPanelEntryTile*> tilesBefore = step->entryTiles();
  ASSERT_FALSE(tilesBefore.isEmpty());
  const QPointer<AvWizardPanelEntryTile> tile = tilesBefore.first();
  window.activateWindow();
  // Focus follows only in the active window; on a busy machine activation comes late.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  stop->setFocus();
  auto entry = [](int port, DeviceRole role) {
    DeviceRegistryEntry e;
    e.id = QStringLiteral("p%1").arg(port);
    e.port = port;
    e.role = role;
    e.status = ProvisioningStatus::provisioned;
    return e;
  };
  struct Stage {
    const char* name;
    std::function<void()> apply;
    const char* encoders;
    const char* decoders;
    const char* title;
  };
  const Stage stages[] = {
      {"the first port", [&] { c.currentPort = 1; c.currentRole = DeviceRole::encoder; },
       "Encoders (0/2)", "Decoders (0/2)", "Working on port 1"},
      {"the first device is done",
       [&] {
         c.job.registry << entry(1, DeviceRole::encoder);
         c.runDoneCount = 1;
         c.currentPort = 2;
         c.currentRole = DeviceRole::decoder;
         c.portIsolationStatus = {{1, PortIsolationUiStatus::isolated}, {2, PortIsolationUiStatus::open}};
       },
       "Encoders (1/2)", "Decoders (0/2)", "Working on port 2"},
      {"the second device is done",
       [&] {
         c.job.registry << entry(2, DeviceRole::decoder);
         c.runDoneCount = 2;
         c.currentPort = 3;
         c.currentRole = DeviceRole::encoder;
         c.portIsolationStatus[2] = PortIsolationUiStatus::isolated;
       },
       "Encoders (1/2)", "Decoders (1/2)", "Working on port 3"},
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.name);
    stage.apply();
    c._notifyNow();
    ASSERT_TRUE(brelo::test::waitUntil([&] {
      return phaseCard && phaseCard->encoderRow()->labelText() == QString::fromUtf8(stage.encoders) &&
             phaseCard->decoderRow()->labelText() == QString::fromUtf8(stage.decoders) &&
             step->heroTitle() == QString::fromUtf8(stage.title);
    }));
    EXPECT_EQ(step->stopButton(), stop.data());
    EXPECT_EQ(step->findChild<ProvisionRunPhaseCard*>(), phaseCard.data());
    EXPECT_TRUE(tile);
    EXPECT_TRUE(stop->hasFocus());
  }
  EXPECT_EQ(phaseCard->model().footer.value_or(QString()), QStringLiteral("Now: port 3 \u00b7 Encoder"));
  EXPECT_TRUE(phaseCard->encoderRow()->spinnerShown());
  EXPECT_FALSE(phaseCard->decoderRow()->spinnerShown());
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->subtitle(), QStringLiteral("2 isolated \u00b7 0 open"));
}

TEST(RunStepView, ALiveRunWithARegistryAsksToResumeFirstAndCancelStops) {
  AvBulkProvisionController c;
  c.job.portIsolationMode = PortIsolationMode::switchAutomated;
  c.job.dryRun = false;
  DeviceRegistryEntry e;
  e.id = QStringLiteral("r1");
  e.port = 1;
  c.job.registry << e;
  QWidget window;
  window.resize(500, 800);
  auto* step = new RunStep(&c, &window);
  window.show();
  auto run = step->startRun();
  QDialog* dialog = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] { return (dialog = window.findChild<QDialog*>()) != nullptr; }));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Resume unfinished ports?"));
  bool sawText = false;
  for (QLabel* l : dialog->findChildren<QLabel*>())
    sawText = sawText || l->text() == QStringLiteral("Finished ports stay done. This run continues with the remaining "
                                                     "ports (1 devices kept where finished).");
  EXPECT_TRUE(sawText);
  dialog->reject();
  EXPECT_TRUE(brelo::test::waitUntil([&] { return run.isReady(); }));
}

}  // namespace
}  // namespace run_step_test
}  // namespace brelo::avbp
