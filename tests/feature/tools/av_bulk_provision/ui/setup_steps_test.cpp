// The three setup steps of the provisioning wizard, offscreen: what each shows
// for a job and which controller operation each control asks for.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <QCoroTimer>

#include <gtest/gtest.h>

#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/ui/steps/job_setup_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/port_grid_cell.h"
#include "feature/tools/av_bulk_provision/ui/steps/port_plan_dialogs.h"
#include "feature/tools/av_bulk_provision/ui/steps/port_plan_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/provision_ports_step.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "feature/tools/av_bulk_provision/ui/steps/switch_ip_field.h"
#include "feature/tools/av_bulk_provision/ui/steps/switch_ip_suggestions_panel.h"
#include "feature/tools/av_bulk_provision/ui/widgets/switch_capability_banner.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/wizard_clock.h"
#include "feature/tools/network_scanner/scanner/host_probe.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "support/theme_applied.h"

namespace brelo::avbp {
namespace setup_steps_test {

namespace setup_steps_test {

QString u(const char* text) { return QString::fromUtf8(text); }

// A switch-controlled job on a 48-port switch with the default critical
// ports and a plan of skip entries, as choosing the switch leaves it.
ProvisionJob switchJob(int ports = 48) {
  ProvisionJob job = ProvisionJob::create();
  job.portIsolationMode = PortIsolationMode::switchAutomated;
  job.switchModel = ports == 48 ? SwitchModel::kx266 : SwitchModel::kx627;
  job.portCount = ports;
  job.criticalPorts = defaultCriticalPortsForPortCount(ports);
  job.usePortPlanTemplate = true;
  job.portPlan = port_plan::defaultPortPlan(ports);
  return job;
}

ProvisionJob manualJob() {
  ProvisionJob job = ProvisionJob::create();
  job.portIsolationMode = PortIsolationMode::manualPhysical;
  job.criticalPorts.clear();
  job.portPlan.clear();
  job.usePortPlanTemplate = false;
  return job;
}

// Every text the labels under `root` show, visible or not.
QStringList labelTexts(const QWidget* root) {
  QStringList out;
  for (const QLabel* l : root->findChildren<QLabel*>())
    if (l->isVisibleTo(root->window())) out << l->text();
  return out;
}

// One step in a window of a given size, with the operations it asks for.
template <typename Step>
struct Shown {
  explicit Shown(AvBulkProvisionController& c, QSize size = QSize(400, 800)) {
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    step = new Step(&c, &window);
    column->addWidget(step);
    QObject::connect(step, &Step::operationCalled, [this](const QString& call) { calls << call; });
    window.resize(size);
    window.show();
    // Focus follows only in the active window; on a busy machine activation comes late.
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
  }
  void resize(QSize size) {
    window.resize(size);
    settle();
  }
  // Lets queued refreshes and layouts run.
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  QWidget window;
  Step* step = nullptr;
  QStringList calls;
};

// The controller's clocks are the fake clock's; quick discovery finds no
// Wi-Fi address and would probe nothing, so a Rescan sends nothing anywhere.
AvBulkProvisionControllerOptions offlineOptions(test::WizardClock& clock) {
  AvBulkProvisionControllerOptions options = clock.apply();
  options.discover.wifiAddress = [] { return std::optional<QString>(); };
  options.discover.probe = [](QString) -> QCoro::Task<network_scanner::HostProbeResult> {
    co_return network_scanner::HostProbeResult::notReachable();
  };
  return options;
}

class SetupStepsTest : public ::testing::Test {
 protected:
  void notify() { c._notifyNow(); }
  test::WizardClock clock;
  AvBulkProvisionController c{offlineOptions(clock)};
};

// ---- job setup ----

TEST_F(SetupStepsTest, ManualCablingShowsTheGuideAndNoSwitchPieces) {
  c.job = manualJob();
  Shown<JobSetupStep> s(c);
  EXPECT_FALSE(s.step->switchSectionShown());
  EXPECT_EQ(s.step->switchIpField(), nullptr);
  EXPECT_EQ(s.step->summaryCard(), nullptr);
  ASSERT_NE(s.step->guideSection(), nullptr);
  EXPECT_FALSE(s.step->guideSection()->expanded());
  EXPECT_TRUE(s.step->segment(PortIsolationMode::manualPhysical)->isChecked());
  EXPECT_FALSE(s.step->segment(PortIsolationMode::switchAutomated)->isChecked());
  EXPECT_EQ(s.step->modeHintText(), PortIsolation::modeDescription(PortIsolationMode::manualPhysical, c.job));

  // Switch control with a complete setup: the other way round.
  c.job = switchJob();
  c.job.switchIp = QStringLiteral("127.0.0.20");
  notify();
  s.settle();
  EXPECT_TRUE(s.step->switchSectionShown());
  EXPECT_NE(s.step->switchIpField(), nullptr);
  EXPECT_NE(s.step->summaryCard(), nullptr);
  EXPECT_EQ(s.step->guideSection(), nullptr);
  EXPECT_TRUE(s.step->segment(PortIsolationMode::switchAutomated)->isChecked());
}

TEST_F(SetupStepsTest, TheSwitchSectionFollowsTheModel) {
  c.job = switchJob();
  c.job.switchModel.reset();
  Shown<JobSetupStep> s(c);
  EXPECT_TRUE(s.step->chooseModelHintShown());
  EXPECT_TRUE(labelTexts(s.step).contains(u(JobSetupStep::kChooseModelHint)));
  EXPECT_EQ(s.step->switchIpField(), nullptr);
  EXPECT_EQ(s.step->capabilityBanner(), nullptr);
  EXPECT_EQ(s.step->switchModelBox()->currentText(), u(JobSetupStep::kSelectSwitchModel));

  // A model without port control warns and still takes the address.
  c.job.switchModel = SwitchModel::kx519;
  notify();
  s.settle();
  EXPECT_FALSE(s.step->chooseModelHintShown());
  EXPECT_TRUE(s.step->noPortControlWarningShown());
  ASSERT_NE(s.step->capabilityBanner(), nullptr);
  EXPECT_EQ(s.step->capabilityBanner()->style(), SwitchCapabilityBanner::Style::error);
  EXPECT_NE(s.step->switchIpField(), nullptr);

  c.job.switchModel = SwitchModel::kx266;
  notify();
  s.settle();
  EXPECT_FALSE(s.step->noPortControlWarningShown());
  EXPECT_EQ(s.step->capabilityBanner()->text(), u(SwitchCapabilityBanner::kVlanAndSave));
  EXPECT_EQ(s.step->switchModelBox()->currentText(), SwitchModelExt::dropdownLabel(SwitchModel::kx266));
}

TEST_F(SetupStepsTest, CapabilityBannerStyleAndTextByModelAndLine) {
  using S = SwitchCapabilityBanner::Style;
  struct Case {
    SwitchModel model;
    EndpointProductLine line;
    S style;
    const char* text;
  };
  const Case cases[] = {
      {SwitchModel::kx266, EndpointProductLine::kx861, S::info, SwitchCapabilityBanner::kVlanAndSave},
      {SwitchModel::kx627, EndpointProductLine::kx755, S::info, SwitchCapabilityBanner::kVlanAndSave},
      // Neither VLANs nor port disabling: whatever the line.
      {SwitchModel::kx519, EndpointProductLine::kx861, S::error, SwitchCapabilityBanner::kMatrixModel},
      {SwitchModel::kx765, EndpointProductLine::kx344, S::error, SwitchCapabilityBanner::kMatrixModel},
      // Partial VLAN support is no error.
      {SwitchModel::kx325, EndpointProductLine::kx861, S::info, SwitchCapabilityBanner::kVlanRouting},
      {SwitchModel::kx254, EndpointProductLine::kx755, S::info, SwitchCapabilityBanner::kVlanRouting},
      // An encoder that cannot be detected.
      {SwitchModel::kx266, EndpointProductLine::kx344, S::warning, SwitchCapabilityBanner::kVlanAndSave},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE((enumName(k.model) + QLatin1Char('/') + enumName(k.line)).toStdString());
    SwitchCapabilityBanner banner(k.model, k.line);
    EXPECT_EQ(banner.style(), k.style);
    EXPECT_EQ(banner.text(), u(k.text));
    // Info stands on the secondary container; error and warning only tint.
    banner.resize(400, 48);
    const QColor fill = banner.grab().toImage().pixelColor(200, 2);
    EXPECT_EQ(fill == theme::colorScheme().secondaryContainer, k.style == S::info) << fill.name().toStdString();
  }
}

TEST_F(SetupStepsTest, AnEmptyAddressTakesTheFocusWhenTheFieldAppears) {
  for (const QString& address : {QString(), QStringLiteral("127.0.0.20")}) {
    SCOPED_TRACE(address.toStdString());
    c.job = switchJob();
    c.job.switchIp = address;
    Shown<JobSetupStep> s(c);
    ASSERT_NE(s.step->switchIpField(), nullptr);
    EXPECT_EQ(s.window.focusWidget() == s.step->switchIpField()->editor(), address.isEmpty());
  }
  // A running discovery keeps the focus where it is.
  c.job = switchJob();
  c.discoveryRunning = true;
  Shown<JobSetupStep> s(c);
  EXPECT_NE(s.window.focusWidget(), s.step->switchIpField()->editor());
}

TEST_F(SetupStepsTest, ChipsFillTheFieldAndTypingIsNeverReset) {
  c.job = switchJob();
  c.scannerSuggestions = {QStringLiteral("127.0.0.21"), QStringLiteral("127.0.0.22")};
  Shown<JobSetupStep> s(c);
  SwitchIpField* field = s.step->switchIpField();
  ASSERT_NE(field, nullptr);
  SwitchIpSuggestionsPanel* panel = field->panel();
  ASSERT_FALSE(panel->listMode());
  ASSERT_EQ(panel->shownAddresses(), c.scannerSuggestions);
  QTest::mouseClick(panel->choiceButtons()[1], Qt::LeftButton);
  EXPECT_EQ(s.calls, QStringList{u("setSwitchIp(127.0.0.22)")});

  // The controller takes the address: the editor shows it, caret at the end,
  // and the chip is the selected one.
  c.job.switchIp = QStringLiteral("127.0.0.22");
  notify();
  s.settle();
  EXPECT_EQ(field->editor()->text(), QStringLiteral("127.0.0.22"));
  EXPECT_EQ(field->editor()->cursorPosition(), 10);
  EXPECT_TRUE(field->panel()->choiceButtons()[1]->isChecked());
  EXPECT_FALSE(field->panel()->choiceButtons()[0]->isChecked());

  // Typing goes to the controller keystroke by keystroke; rebuilds that
  // bring the same job address leave the typed text alone.
  s.calls.clear();
  field->editor()->setFocus();
  QTest::keyClick(field->editor(), Qt::Key_Backspace);
  QTest::keyClicks(field->editor(), QStringLiteral("9"));
  EXPECT_EQ(s.calls, (QStringList{u("setSwitchIp(127.0.0.2)"), u("setSwitchIp(127.0.0.29)")}));
  notify();
  s.settle();
  notify();
  s.settle();
  EXPECT_EQ(field->editor()->text(), QStringLiteral("127.0.0.29"));

  // A different address from the job (a cleared model, the route argument)
  // replaces it.
  c.job.switchIp = QStringLiteral("127.0.0.5");
  notify();
  s.settle();
  EXPECT_EQ(field->editor()->text(), QStringLiteral("127.0.0.5"));
}

TEST_F(SetupStepsTest, NineSuggestionsAreListedWithAFilterEightAreChips) {
  c.job = switchJob();
  for (int i = 1; i <= 9; ++i) c.scannerSuggestions << QStringLiteral("127.0.0.%1").arg(i * 10);
  Shown<JobSetupStep> s(c);
  SwitchIpSuggestionsPanel* panel = s.step->switchIpField()->panel();
  EXPECT_TRUE(panel->listMode());
  EXPECT_EQ(panel->headerText(), u("From network scanner \u00b7 9 reachable"));
  EXPECT_EQ(panel->filterField()->placeholderText(), u("Filter 9 addresses\u2026"));
  ASSERT_NE(panel->showAllButton(), nullptr);
  EXPECT_EQ(panel->showAllButton()->text(), u("Show all 9 addresses"));
  EXPECT_EQ(panel->shownAddresses().size(), 9);

  // The filter keeps the rows that contain it; a row selects its address.
  QTest::keyClicks(panel->filterField(), QStringLiteral(" 0.9 "));
  EXPECT_EQ(panel->shownAddresses(), (QStringList{QStringLiteral("127.0.0.90")}));
  QTest::mouseClick(panel->choiceButtons()[0], Qt::LeftButton);
  EXPECT_EQ(s.calls, QStringList{u("setSwitchIp(127.0.0.90)")});
  QTest::mouseClick(panel->showAllButton(), Qt::LeftButton);
  EXPECT_TRUE(panel->expanded());
  EXPECT_EQ(panel->showAllButton(), nullptr);

  // Another count: back to the first look, the filter emptied; eight are chips.
  c.scannerSuggestions.removeLast();
  notify();
  s.settle();
  EXPECT_FALSE(panel->expanded());
  EXPECT_TRUE(panel->filterField()->text().isEmpty());
  EXPECT_FALSE(panel->listMode());
  EXPECT_EQ(panel->choiceButtons().size(), 8);
  EXPECT_EQ(panel->headerText(), u("From network scanner \u00b7 8 reachable"));
}

TEST_F(SetupStepsTest, SuggestionsSortByAddressValueNotText) {
  EXPECT_EQ(SwitchIpSuggestionsPanel::sorted({QStringLiteral("10.0.0.10"), QStringLiteral("10.0.0.9")}),
            (QStringList{QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.10")}));
  // Texts that are no address follow the addresses, by text, whatever the mix.
  EXPECT_EQ(SwitchIpSuggestionsPanel::sorted({QStringLiteral("switch-b"), QStringLiteral("10.0.0.100"),
                                              QStringLiteral("10.0.0.10x"), QStringLiteral("2.0.0.1")}),
            (QStringList{QStringLiteral("2.0.0.1"), QStringLiteral("10.0.0.100"), QStringLiteral("10.0.0.10x"),
                         QStringLiteral("switch-b")}));
}

TEST_F(SetupStepsTest, ARunningDiscoveryDisablesThePanelAndOffersStopScan) {
  c.job = switchJob();
  c.discoveryRunning = true;
  c.discoveryDone = 3;
  c.discoveryTotal = 10;
  c.discoveryStatus = QStringLiteral("Scan stopped");
  Shown<JobSetupStep> s(c);
  SwitchIpSuggestionsPanel* panel = s.step->switchIpField()->panel();
  EXPECT_EQ(panel->rescanButton()->text(), u("Scanning\u2026"));
  EXPECT_FALSE(panel->rescanButton()->isEnabled());
  EXPECT_FALSE(panel->fullScannerButton()->isEnabled());
  EXPECT_EQ(panel->progressText(), u("Probing 3/10\u2026"));
  EXPECT_EQ(panel->statusText(), QStringLiteral("Scan stopped"));
  EXPECT_FALSE(panel->hintShown());
  ASSERT_NE(s.step->stopScanButton(), nullptr);
  QTest::mouseClick(s.step->stopScanButton(), Qt::LeftButton);
  EXPECT_EQ(s.calls, QStringList{u("cancelNetworkDiscovery()")});

  // Idle again with an error: the error wins over the status, the buttons
  // come back and the empty hint shows.
  c.discoveryRunning = false;
  c.discoveryError = QStringLiteral("No Wi-Fi address");
  notify();
  s.settle();
  EXPECT_EQ(panel->rescanButton()->text(), u("Rescan"));
  EXPECT_TRUE(panel->rescanButton()->isEnabled());
  EXPECT_TRUE(panel->fullScannerButton()->isEnabled());
  EXPECT_EQ(panel->progressText(), QString());
  EXPECT_EQ(panel->statusText(), QStringLiteral("No Wi-Fi address"));
  EXPECT_TRUE(panel->hintShown());
  EXPECT_EQ(panel->headerText(), u("Network scan"));
  EXPECT_EQ(s.step->stopScanButton(), nullptr);
  s.calls.clear();
  QTest::mouseClick(panel->rescanButton(), Qt::LeftButton);
  QTest::mouseClick(panel->fullScannerButton(), Qt::LeftButton);
  EXPECT_EQ(s.calls, (QStringList{u("runQuickNetworkDiscovery()"), u("openNetworkScanner()")}));
}

TEST_F(SetupStepsTest, PreviewAndStrictFollowTheJobAndLockWhileWorkRuns) {
  c.job = manualJob();
  c.job.dryRun = true;
  c.job.fastMode = true;
  Shown<JobSetupStep> s(c);
  EXPECT_TRUE(s.step->previewSwitch()->isChecked());
  EXPECT_FALSE(s.step->strictSwitch()->isChecked());
  QTest::mouseClick(s.step->strictSwitch(), Qt::LeftButton);
  QTest::mouseClick(s.step->previewSwitch(), Qt::LeftButton);
  EXPECT_EQ(s.calls, (QStringList{u("setFastMode(false)"), u("setDryRun(false)")}));
  s.settle();
  // The view shows the controller's job, not the click.
  EXPECT_EQ(s.step->previewSwitch()->isChecked(), c.job.dryRun);
  EXPECT_EQ(s.step->strictSwitch()->isChecked(), !c.job.fastMode);

  for (bool* flag : {&c.poolSweepRunning, &c.running, &c.benchAutoRunning}) {
    *flag = true;
    notify();
    s.settle();
    EXPECT_FALSE(s.step->previewSwitch()->isEnabled());
    EXPECT_FALSE(s.step->strictSwitch()->isEnabled());
    *flag = false;
  }
  notify();
  s.settle();
  EXPECT_TRUE(s.step->previewSwitch()->isEnabled());
}

TEST_F(SetupStepsTest, ChoicesCallTheirEditsOnlyWhenTheyChangeSomething) {
  c.job = manualJob();
  Shown<JobSetupStep> s(c);
  // Lines that cannot be provisioned yet are shown and cannot be chosen.
  auto* lines = qobject_cast<QStandardItemModel*>(s.step->productLineBox()->model());
  ASSERT_NE(lines, nullptr);
  for (int i = 0; i < lines->rowCount(); ++i) {
    const auto line = EndpointProductLine(lines->item(i)->data(Qt::UserRole).toInt());
    EXPECT_EQ(lines->item(i)->isEnabled(), EndpointProductLineExt::supportsProvisioning(line));
  }
  EXPECT_EQ(s.step->lineDescription(), EndpointProductLineExt::description(c.job.endpointProductLine));
  const int current = s.step->productLineBox()->currentIndex();
  const int other = s.step->productLineBox()->findData(int(EndpointProductLine::kx755));
  emit s.step->productLineBox()->activated(current);
  emit s.step->productLineBox()->activated(other);
  QTest::mouseClick(s.step->segment(PortIsolationMode::manualPhysical), Qt::LeftButton);
  QTest::mouseClick(s.step->segment(PortIsolationMode::switchAutomated), Qt::LeftButton);
  EXPECT_EQ(s.calls, (QStringList{u("setEndpointProductLine(kx755)"), u("setPortIsolationMode(switchAutomated)")}));
  s.settle();
  // The segments show the controller's mode, not the click.
  EXPECT_EQ(s.step->segment(PortIsolationMode::manualPhysical)->isChecked(),
            c.job.portIsolationMode == PortIsolationMode::manualPhysical);

  c.job = switchJob();
  notify();
  s.settle();
  s.calls.clear();
  emit s.step->switchModelBox()->activated(s.step->switchModelBox()->findData(int(SwitchModel::kx266)));
  emit s.step->switchModelBox()->activated(0);
  EXPECT_EQ(s.calls, QStringList{u("setSwitchModel(none)")});
}

TEST_F(SetupStepsTest, TheKx755LineShowsItsRoutingNote) {
  c.job = manualJob();
  Shown<JobSetupStep> s(c);
  EXPECT_FALSE(s.step->ip755Shown());
  c.job.endpointProductLine = EndpointProductLine::kx755;
  notify();
  s.settle();
  EXPECT_TRUE(s.step->ip755Shown());
}

TEST_F(SetupStepsTest, SwitchAddressesThatAreNeitherAnAddressNorAHostName) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"", true},
      {" 127.0.0.20 ", true},
      {"core-switch.lan", true},
      {"switch1", true},
      {"10.0.0.256", false},  // an octet above 255
      {"10.1", false},        // too few parts for an address, all digits for a name
      {"1.2.3.4.5", false},
      {"core switch", false},
      {"-switch", false},
      {"a..b", false},
      {"sw;reboot", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    const auto problem = step_ui::switchAddressProblem(u(k.text));
    EXPECT_EQ(!problem.has_value(), k.ok);
    if (problem) {
      EXPECT_EQ(*problem, u("Invalid switch address: ") + u(k.text).trimmed());
    }
  }
  // The page shows it under the field, and only then.
  c.job = switchJob();
  c.job.switchIp = QStringLiteral("127.0.0.256");
  Shown<JobSetupStep> s(c);
  EXPECT_EQ(s.step->switchIpField()->problemText(), u("Invalid switch address: 127.0.0.256"));
  c.job.switchIp = QStringLiteral("127.0.0.20");
  notify();
  s.settle();
  EXPECT_EQ(s.step->switchIpField()->problemText(), QString());
}

TEST_F(SetupStepsTest, ThePoolCardShowsWhyThePoolsDoNotRead) {
  struct Case {
    const char* encStart;
    const char* encEnd;
    const char* decEnd;
    const char* shown;
  };
  const Case cases[] = {
      {"127.0.80.300", "127.0.80.200", "127.0.81.200", "Encoder range must use valid IPv4 addresses."},
      {"127.0.80.200", "127.0.80.10", "127.0.81.200", "Encoder start must be \u2264 encoder end."},
      {"127.0.80.10", "127.0.80.200", "127.0.85.11", "Decoder range must span at most 1025 addresses."},
  };
  c.job = manualJob();
  Shown<JobSetupStep> s(c);
  s.step->poolSection()->header()->click();
  ASSERT_TRUE(s.step->poolSection()->expanded());
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shown);
    c.job.ipPools = IpPoolConfig{u(k.encStart), u(k.encEnd), QStringLiteral("127.0.81.10"), u(k.decEnd)};
    notify();
    s.settle();
    EXPECT_TRUE(labelTexts(s.step->poolCard()).contains(u(k.shown)));
  }
  c.job.ipPools = IpPoolConfig{};
  notify();
  s.settle();
  for (const Case& k : cases) EXPECT_FALSE(labelTexts(s.step->poolCard()).contains(u(k.shown)));
}

// A control's action that raises shows why in a message bar and goes no
// further than the slot; so does one that waits.
TEST_F(SetupStepsTest, AFailingActionIsShownAndStaysInItsSlot) {
  brelo::test::FakeAppShell shell;
  bool after = false;
  EXPECT_NO_THROW(step_ui::guarded(u("Edit IP pools"), [] { throw std::runtime_error("pool store is gone"); }));
  ASSERT_EQ(shell.bars.size(), 1);
  EXPECT_EQ(shell.bars[0].text, u("Edit IP pools: pool store is gone"));
  EXPECT_EQ(shell.bars[0].durationMs, 4000);
  auto failing = []() -> QCoro::Task<void> {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    throw std::runtime_error("scanner closed");
  };
  EXPECT_NO_THROW(brelo::test::run(step_ui::guardedTask(u("openNetworkScanner()"), failing())));
  ASSERT_EQ(shell.bars.size(), 2);
  EXPECT_EQ(shell.bars[1].text, u("openNetworkScanner(): scanner closed"));
  step_ui::guarded(u("Nothing wrong"), [&] { after = true; });
  EXPECT_TRUE(after);
  EXPECT_EQ(shell.bars.size(), 2);
}

// ---- provision ports ----

TEST_F(SetupStepsTest, PortsStepShowsTheWorkingPortsOfA48PortJob) {
  c.job = switchJob(48);
  Shown<ProvisionPortsStep> s(c);
  EXPECT_EQ(s.step->headingText(), QStringLiteral("46 of 48 ports"));
  EXPECT_EQ(s.step->introText(), u("Select AVoIP ports to isolate and provision. Unselected ports are left alone "
                                   "(default: last 2 (47, 48))."));
  EXPECT_EQ(s.step->footerText(), u("Tap to include or exclude \u00b7 46 of 48 selected"));
  EXPECT_EQ(s.step->cells().size(), 48);
  for (int port = 1; port <= 48; ++port) EXPECT_EQ(s.step->cellSelected(port), port < 47) << port;
  EXPECT_EQ(s.step->cell(47)->look().icon, kIconCheckBoxOutlineBlank);
  EXPECT_EQ(s.step->cell(46)->look().icon, kIconCheckBox);
  // A working port in the primary container with its own foreground; a port
  // left alone on the surface, told apart from the dark grey container by a
  // faint outline.
  EXPECT_EQ(s.step->cell(46)->look().fill, theme::kPrimaryContainer);
  EXPECT_EQ(s.step->cell(46)->look().foreground, theme::kOnPrimaryContainer);
  EXPECT_FALSE(s.step->cell(46)->look().border.isValid());
  EXPECT_EQ(s.step->cell(47)->look().fill, theme::kSurface);
  EXPECT_EQ(s.step->cell(47)->look().border, theme::kOutlineVariant);
  EXPECT_FALSE(s.step->warningShown());
}

TEST_F(SetupStepsTest, DefaultCriticalPortsText) {
  EXPECT_EQ(ProvisionPortsStep::defaultCriticalText(24), u("default: last 2 (23, 24)"));
  EXPECT_EQ(ProvisionPortsStep::defaultCriticalText(48), u("default: last 2 (47, 48)"));
  EXPECT_EQ(ProvisionPortsStep::defaultCriticalText(16), u("default: last port (16)"));
  EXPECT_EQ(ProvisionPortsStep::defaultCriticalText(8), u("default: last port (8)"));
}

TEST_F(SetupStepsTest, PortsStepWarnsWhenNoPortOfTheSwitchIsLeftAlone) {
  c.job = switchJob(24);
  Shown<ProvisionPortsStep> s(c);
  struct Case {
    QList<int> critical;
    bool warn;
    const char* heading;
  };
  const Case cases[] = {
      {{}, true, "24 of 24 ports"},
      // Critical ports the switch does not have leave none of its ports alone.
      {{25, 30}, true, "24 of 24 ports"},
      {{24}, false, "23 of 24 ports"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, false, "0 of 24 ports"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.heading);
    c.job.criticalPorts = k.critical;
    notify();
    s.settle();
    EXPECT_EQ(s.step->warningShown(), k.warn);
    EXPECT_EQ(s.step->headingText(), u(k.heading));
  }
}

TEST_F(SetupStepsTest, PortsStepButtonsAndCellsCallTheirEdits) {
  c.job = switchJob(24);
  Shown<ProvisionPortsStep> s(c);
  QTest::mouseClick(s.step->selectAllButton(), Qt::LeftButton);
  QTest::mouseClick(s.step->deselectAllButton(), Qt::LeftButton);
  QTest::mouseClick(s.step->defaultButton(), Qt::LeftButton);
  QTest::mouseClick(s.step->cell(5), Qt::LeftButton);
  QTest::mouseClick(s.step->cell(24), Qt::LeftButton);
  EXPECT_EQ(s.calls, (QStringList{u("selectAllProvisionPorts()"), u("deselectAllProvisionPorts()"),
                                  u("resetProvisionPortsToDefault()"), u("toggleProvisionPort(5)"),
                                  u("toggleProvisionPort(24)")}));
  // A press that leaves the cell before the release is no tap.
  s.calls.clear();
  QTest::mousePress(s.step->cell(3), Qt::LeftButton);
  QTest::mouseRelease(s.step->cell(3), Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_TRUE(s.calls.isEmpty());
}

TEST_F(SetupStepsTest, GridColumnsFollowTheWindowWidth) {
  c.job = switchJob(48);
  Shown<ProvisionPortsStep> ports(c);
  Shown<PortPlanStep> plan(c);
  const std::pair<int, int> cases[] = {{399, 6}, {400, 8}, {599, 8}, {600, 10}, {899, 10}, {900, 12}, {1400, 12}};
  for (auto [width, columns] : cases) {
    SCOPED_TRACE(width);
    ports.resize(QSize(width, 1000));
    plan.resize(QSize(width, 1000));
    EXPECT_EQ(ports.step->columns(), columns);
    EXPECT_EQ(plan.step->columns(), columns);
    // The cells lie that way: the last of the first row beside the first,
    // the next one under it, each a little wider than tall.
    const QRect first = ports.step->cell(1)->geometry();
    EXPECT_EQ(ports.step->cell(columns)->geometry().top(), first.top());
    EXPECT_GT(ports.step->cell(columns + 1)->geometry().top(), first.bottom());
    EXPECT_NEAR(double(first.width()) / first.height(), ports.step->compact() ? 1.15 : 1.1, 0.05);
  }
}

TEST_F(SetupStepsTest, CompactChromeShortensTheToolbars) {
  c.job = switchJob(24);
  Shown<ProvisionPortsStep> ports(c, QSize(400, 800));
  Shown<PortPlanStep> plan(c, QSize(400, 800));
  EXPECT_FALSE(ports.step->compact());
  EXPECT_EQ(ports.step->selectAllButton()->text(), u("Select all"));
  EXPECT_EQ(ports.step->deselectAllButton()->text(), u("Deselect all"));
  EXPECT_EQ(plan.step->allEncodersButton()->text(), u("All encoders"));
  EXPECT_EQ(plan.step->clearButton()->text(), u("Clear"));
  EXPECT_EQ(plan.step->rangeButton()->text(), u("Range\u2026"));
  // Wider than high, or lower than 700: compact.
  for (QSize size : {QSize(1280, 640), QSize(600, 699)}) {
    ports.resize(size);
    plan.resize(size);
    EXPECT_TRUE(ports.step->compact());
    EXPECT_EQ(ports.step->selectAllButton()->text(), u("All"));
    EXPECT_EQ(ports.step->deselectAllButton()->text(), u("None"));
    EXPECT_EQ(ports.step->defaultButton()->text(), u("Default"));
    EXPECT_EQ(plan.step->allEncodersButton()->text(), QString());
    EXPECT_EQ(plan.step->allEncodersButton()->toolTip(), u("All encoders"));
    EXPECT_EQ(plan.step->allDecodersButton()->toolTip(), u("All decoders"));
    EXPECT_EQ(plan.step->clearButton()->toolTip(), u("Clear all"));
    EXPECT_EQ(plan.step->rangeButton()->toolTip(), u("Port range"));
    EXPECT_TRUE(plan.step->cell(1)->compact());
  }
  ports.resize(QSize(700, 700));
  EXPECT_FALSE(ports.step->compact());
}

// The widest thing each step holds must fit the narrowest windows, or the
// page is cut at its right edge (its lists never scroll sideways).
TEST_F(SetupStepsTest, NoStepIsWiderThanANarrowWindow) {
  c.job = switchJob(48);
  c.job.switchIp = QStringLiteral("127.0.0.256");
  c.job.portPlan[0].installerLabel = QStringLiteral("A room with a rather long name");
  for (int i = 1; i <= 12; ++i) c.scannerSuggestions << QStringLiteral("127.0.0.%1").arg(i * 20);
  c.discoveryStatus = QStringLiteral("Found 12 on Wi\u2011Fi subnet 127.0.0.35/24");
  c._scannerSessionAt = QDateTime(QDate(2026, 3, 14), QTime(9, 5));
  const auto fits = [](QWidget* step, int width) {
    auto* scroll = step->findChild<QScrollArea*>();
    EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width())
        << step->metaObject()->className() << " at " << width;
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << step->metaObject()->className() << " at " << width;
  };
  Shown<JobSetupStep> setup(c);
  Shown<ProvisionPortsStep> ports(c);
  Shown<PortPlanStep> plan(c);
  for (int width : {320, 359, 399, 420, 599}) {
    for (QWidget* w : {&setup.window, &ports.window, &plan.window}) w->resize(width, 800);
    setup.settle();
    fits(setup.step, width);
    fits(ports.step, width);
    fits(plan.step, width);
  }
  // Manual cabling with the pools open.
  c.job = manualJob();
  notify();
  setup.settle();
  setup.step->poolSection()->setExpanded(true);
  setup.settle();
  fits(setup.step, 320);
}

// ---- port plan ----

TEST_F(SetupStepsTest, PlanCellsShowTheirRolesAndCriticalPortsAreLocked) {
  c.job = switchJob(48);
  c.job.portPlan[0].role = PortPlanRole::encoder;
  c.job.portPlan[1].role = PortPlanRole::decoder;
  c.job.portPlan[2].installerLabel = QStringLiteral("Conference room A");
  Shown<PortPlanStep> s(c);
  ASSERT_EQ(s.step->cells().size(), 48);
  using L = PortGridCell::Look;
  EXPECT_EQ(s.step->cell(1)->look(), (L{step_ui::kBlue100, step_ui::kBlue900, kIconUpload}));
  EXPECT_EQ(s.step->cell(2)->look(), (L{step_ui::kTeal100, step_ui::kTeal900, kIconDownload}));
  EXPECT_EQ(s.step->cell(3)->look(), (L{step_ui::kGrey200, step_ui::kGrey700, kIconRemove}));
  EXPECT_EQ(s.step->cell(3)->label(), QStringLiteral("Conference room A"));
  EXPECT_TRUE(s.step->cell(3)->showsLabel());
  EXPECT_FALSE(s.step->cell(4)->showsLabel());
  for (int port : {47, 48}) {
    EXPECT_TRUE(s.step->cellLocked(port));
    EXPECT_EQ(s.step->cell(port)->look(), (L{step_ui::kAmber100, step_ui::kAmber900, kIconLockOutline}));
  }
  EXPECT_EQ(s.step->countsText(), u("1 enc \u00b7 1 dec"));
  EXPECT_EQ(s.step->hintText(), u("Tap = cycle role \u00b7 long-press = room/zone label \u00b7 untouched ports locked"));

  // Locked cells ignore taps and long presses; the others cycle and label.
  QTest::mouseClick(s.step->cell(47), Qt::LeftButton);
  QContextMenuEvent locked(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
  QCoreApplication::sendEvent(s.step->cell(48), &locked);
  EXPECT_TRUE(s.calls.isEmpty());
  EXPECT_EQ(s.step->labelDialog(), nullptr);
  QTest::mouseClick(s.step->cell(1), Qt::LeftButton);
  QTest::mouseClick(s.step->allEncodersButton(), Qt::LeftButton);
  QTest::mouseClick(s.step->allDecodersButton(), Qt::LeftButton);
  QTest::mouseClick(s.step->clearButton(), Qt::LeftButton);
  EXPECT_EQ(s.calls, (QStringList{u("cyclePortRole(1)"), u("setAllPortRoles(encoder)"), u("setAllPortRoles(decoder)"),
                                  u("clearAllNonCriticalPorts()")}));

  // A blank label leaves the cell with its icon and number only.
  c.job.portPlan[2].installerLabel = QStringLiteral("   ");
  // In manual cabling nothing is locked and the hint says less.
  c.job.portIsolationMode = PortIsolationMode::manualPhysical;
  notify();
  s.settle();
  EXPECT_FALSE(s.step->cell(3)->showsLabel());
  EXPECT_FALSE(s.step->cellLocked(47));
  EXPECT_EQ(s.step->cell(47)->look().icon, kIconRemove);
  EXPECT_EQ(s.step->hintText(), u("Tap = cycle role \u00b7 long-press = room/zone label"));
}

TEST_F(SetupStepsTest, CountsLeaveSkipEntriesOut) {
  c.job = switchJob(24);
  for (int i : {0, 4, 9}) c.job.portPlan[i].role = PortPlanRole::encoder;
  for (int i : {5, 6}) c.job.portPlan[i].role = PortPlanRole::decoder;
  Shown<PortPlanStep> s(c);
  EXPECT_EQ(s.step->countsText(), u("3 enc \u00b7 2 dec"));
  for (PortPlanEntry& e : c.job.portPlan) e.role = PortPlanRole::skip;
  notify();
  s.settle();
  EXPECT_EQ(s.step->countsText(), u("0 enc \u00b7 0 dec"));
}

TEST_F(SetupStepsTest, TheLabelDialogSavesOnlyOnSave) {
  c.job = switchJob(24);
  c.job.portPlan[4].installerLabel = QStringLiteral("Lobby");
  Shown<PortPlanStep> s(c);
  QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
  QCoreApplication::sendEvent(s.step->cell(5), &press);
  QPointer<PortPlanLabelDialog> dialog = s.step->labelDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), u("Label for port 5"));
  EXPECT_EQ(dialog->field()->text(), QStringLiteral("Lobby"));
  EXPECT_EQ(dialog->field()->placeholderText(), u("e.g. Conference room A"));
  dialog->field()->setText(QStringLiteral("  Room B "));
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  EXPECT_TRUE(s.calls.isEmpty());
  EXPECT_TRUE(brelo::test::waitUntil([&] { return dialog.isNull(); }));

  s.step->editInstallerLabel(5);
  dialog = s.step->labelDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->field()->setText(QStringLiteral("  Room B "));
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  EXPECT_EQ(s.calls, QStringList{u("setPortInstallerLabel(5,   Room B )")});
  EXPECT_TRUE(brelo::test::waitUntil([&] { return dialog.isNull(); }));

  // A port the plan lacks opens nothing.
  s.step->editInstallerLabel(99);
  EXPECT_EQ(s.step->labelDialog(), nullptr);
}

TEST_F(SetupStepsTest, RangeDialogTextsReadAsThePortSpan) {
  struct Case {
    const char* from;
    const char* to;
    PortPlanRangeRequest expected;
  };
  const Case cases[] = {
      {"1", "48", {1, 48, PortPlanRole::decoder}},
      {" 3 ", " 7", {3, 7, PortPlanRole::decoder}},
      {"", "x", {1, 48, PortPlanRole::decoder}},    // no numbers: all ports
      {"1.5", "", {1, 48, PortPlanRole::decoder}},  // not an integer
      {"9", "2", {9, 2, PortPlanRole::decoder}},    // reversed: kept, matches nothing
      {"-1", "60", {-1, 60, PortPlanRole::decoder}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.from) + " / " + k.to);
    EXPECT_EQ(PortPlanRangeDialog::parse(u(k.from), u(k.to), PortPlanRole::decoder, 48), k.expected);
  }

  c.job = switchJob(24);
  Shown<PortPlanStep> s(c);
  QTest::mouseClick(s.step->rangeButton(), Qt::LeftButton);
  QPointer<PortPlanRangeDialog> dialog = s.step->rangeDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), u("Assign port range"));
  EXPECT_EQ(dialog->fromField()->text(), QStringLiteral("1"));
  EXPECT_EQ(dialog->toField()->text(), QStringLiteral("24"));
  EXPECT_EQ(dialog->roleBox()->currentText(), u("Encoder"));
  dialog->fromField()->setText(QStringLiteral("3"));
  dialog->toField()->setText(QStringLiteral("7"));
  dialog->roleBox()->setCurrentIndex(2);
  QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
  EXPECT_EQ(s.calls, QStringList{u("setPortRangeRole(3, 7, skip)")});
  EXPECT_TRUE(brelo::test::waitUntil([&] { return dialog.isNull(); }));
}

TEST_F(SetupStepsTest, APlanNamingPortsTheSwitchLacksSaysWhich) {
  c.job = switchJob(24);
  Shown<PortPlanStep> s(c);
  EXPECT_EQ(s.step->missingPortsText(), QString());
  c.job.portPlan.append(PortPlanEntry{30, PortPlanRole::encoder, std::nullopt});
  c.job.portPlan.append(PortPlanEntry{0, PortPlanRole::skip, std::nullopt});
  notify();
  s.settle();
  EXPECT_EQ(s.step->missingPortsText(), u("Port plan lists ports this switch lacks: 30, 0"));
  EXPECT_EQ(s.step->cells().size(), 26);
  EXPECT_NE(s.step->cell(30), nullptr);
}

TEST_F(SetupStepsTest, TheToolbarStaysPinnedWhileTheGridScrolls) {
  struct Case {
    QSize window;
    int height;
  };
  const Case heights[] = {{QSize(359, 800), 148}, {QSize(400, 800), 128}, {QSize(420, 800), 96},
                          {QSize(1280, 640), 128}, {QSize(1400, 900), 128}};
  for (const Case& k : heights)
    EXPECT_EQ(PortPlanStep::headerHeight(k.window, step_ui::useCompactChrome(k.window)), k.height) << k.window.width();

  c.job = switchJob(48);
  Shown<PortPlanStep> s(c, QSize(420, 300));
  QScrollBar* bar = s.step->scrollArea()->verticalScrollBar();
  const int resting = s.step->toolbar()->y();
  EXPECT_GT(resting, 0);
  ASSERT_GT(bar->maximum(), resting);
  EXPECT_GE(s.step->toolbar()->height(), PortPlanStep::headerHeight(QSize(420, 300), true));
  bar->setValue(bar->maximum());
  s.settle();
  EXPECT_EQ(s.step->toolbar()->y(), 0);
  EXPECT_TRUE(s.step->toolbar()->isVisible());
  bar->setValue(0);
  s.settle();
  EXPECT_EQ(s.step->toolbar()->y(), resting);
}

// With the theme's button sizes: the toolbar is as high as stated where its
// wrapped rows fit in that, taller where they do not, and never cuts a button.
TEST_F(SetupStepsTest, TheToolbarHoldsItsButtonsWhole) {
  const ::brelo::test::ThemeApplied themed;
  c.job = switchJob(48);
  const QSize windows[] = {QSize(359, 800), QSize(400, 800), QSize(420, 800), QSize(1280, 640), QSize(1400, 900)};
  for (const QSize& window : windows) {
    SCOPED_TRACE(window.width());
    Shown<PortPlanStep> s(c, window);
    QWidget* toolbar = s.step->toolbar();
    const int stated = PortPlanStep::headerHeight(window, step_ui::useCompactChrome(window));
    const int needed = toolbar->heightForWidth(toolbar->width());
    EXPECT_EQ(toolbar->height(), std::max(stated, needed));
    const QRect inside = toolbar->contentsRect();
    for (QPushButton* b : toolbar->findChildren<QPushButton*>()) {
      const QRect at(b->mapTo(toolbar, QPoint(0, 0)), b->size());
      EXPECT_TRUE(inside.contains(at)) << b->accessibleName().toStdString() << " at y " << at.top() << ".."
                                       << at.bottom() << " in " << inside.top() << ".." << inside.bottom();
      // Its parent row shows it whole too.
      EXPECT_TRUE(b->parentWidget()->rect().contains(b->geometry())) << b->accessibleName().toStdString();
    }
  }
}

}  // namespace setup_steps_test
}  // namespace setup_steps_test
}  // namespace brelo::avbp
