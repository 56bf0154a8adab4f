// The wizard page walked offscreen the way an installer clicks it: a preview
// of a switch-controlled job from its setup through the ports, the plan, the
// run, verification and the commit, ending with its devices in the home list
// (and a second add of the same tag refused in the error colour).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "data/device_data.h"
#include "feature/tools/av_bulk_provision/ui/av_bulk_provision_wizard_page.h"
#include "feature/tools/av_bulk_provision/ui/steps/job_setup_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/port_grid_cell.h"
#include "feature/tools/av_bulk_provision/ui/steps/port_plan_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/provision_ports_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/run_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/switch_ip_field.h"
#include "feature/tools/av_bulk_provision/ui/steps/verify_commit_steps.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/shell/message_bar.h"
#include "widgets/theme.h"

#include "../wizard/run_fixture.h"

namespace brelo::avbp {
namespace wizard_walk_test {

namespace {

using brelo::test::waitUntil;
using test::runIp;

class WizardWalkTest : public test::WizardRunBench {
 protected:
  void TearDown() override {
    delete m_page;
    WizardRunBench::TearDown();
  }

  // The step of type T the page shows now (an old one may still wait for
  // its deletion).
  template <typename T>
  T* shown() const {
    for (T* s : m_page->findChildren<T*>())
      if (s->isVisible()) return s;
    return nullptr;
  }
  template <typename T>
  T* waitShown() const {
    T* s = nullptr;
    waitUntil([&] { return (s = shown<T>()) != nullptr; });
    return s;
  }
  // Clicks the button `text` of the first dialog that shows it.
  bool answerDialog(const QString& text) {
    QPushButton* target = nullptr;
    waitUntil([&] {
      for (QDialog* d : m_page->findChildren<QDialog*>()) {
        if (!d->isVisible()) continue;
        for (QPushButton* b : d->findChildren<QPushButton*>())
          if (b->text() == text && b->isVisible()) target = b;
      }
      return target != nullptr;
    });
    if (!target) return false;
    target->click();
    return true;
  }
  // Continue, and the step the controller stands on afterwards.
  bool continueTo(int step) {
    AvBulkProvisionController* c = m_page->controller();
    // The page enables Continue on its next rebuild after the step is ready.
    if (!waitUntil([&] { return m_page->continueButton()->isVisible() && m_page->continueButton()->isEnabled(); }))
      return false;
    m_page->continueButton()->click();
    return waitUntil([&] { return c->currentStep == step && m_page->shownStep() == step; });
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  AvBulkProvisionWizardPage* m_page = nullptr;
};

TEST_F(WizardWalkTest, APreviewSwitchJobIsClickedFromSetupToTheHomeList) {
  AvBulkProvisionControllerOptions o = options();
  o.orchestrator.persist = {};  // saves go to the job registry, as in the application
  o.exportOptions.delay = m_engineWaits.delay();
  m_page = new AvBulkProvisionWizardPage(o);
  m_page->resize(1280, 640);
  m_page->show();
  m_page->start({});
  ASSERT_TRUE(waitUntil([&] { return !m_page->showsProgressOnly(); }));
  AvBulkProvisionController* c = m_page->controller();
  ASSERT_TRUE(c->initialized);
  ASSERT_EQ(m_page->shownStep(), 0);

  // Job setup: the line, switch control, the switch, preview.
  JobSetupStep* setup = waitShown<JobSetupStep>();
  ASSERT_NE(setup, nullptr);
  QComboBox* lines = setup->productLineBox();
  emit lines->activated(lines->findData(int(EndpointProductLine::kx861)));
  settle();
  ASSERT_EQ(c->job.endpointProductLine, EndpointProductLine::kx861);
  // The line's own pools would lie on the installer's LAN; this bench is on
  // loopback.
  c->setIpPools(IpPoolConfig{encoderAddress(), runIp(29), decoderAddress(), runIp(39)});
  QTest::mouseClick(setup->segment(PortIsolationMode::switchAutomated), Qt::LeftButton);
  settle();
  ASSERT_EQ(c->job.portIsolationMode, PortIsolationMode::switchAutomated);
  QComboBox* models = setup->switchModelBox();
  emit models->activated(models->findData(int(SwitchModel::kx266)));
  settle();
  ASSERT_EQ(c->job.switchModel, SwitchModel::kx266);
  QLineEdit* address = setup->switchIpField()->editor();
  address->clear();
  QTest::keyClicks(address, switchIp());
  ASSERT_TRUE(waitUntil([&] { return c->job.switchIp == switchIp(); }));
  if (!setup->previewSwitch()->isChecked()) setup->previewSwitch()->click();
  ASSERT_TRUE(waitUntil([&] { return c->job.dryRun; }));
  ASSERT_TRUE(continueTo(1)) << m_page->messageBar()->text().toStdString();

  // Ports: only 1 and 2 are provisioned.
  ProvisionPortsStep* ports = waitShown<ProvisionPortsStep>();
  ASSERT_NE(ports, nullptr);
  QTest::mouseClick(ports->deselectAllButton(), Qt::LeftButton);
  settle();
  for (int port : {1, 2}) {
    ports = waitShown<ProvisionPortsStep>();
    QTest::mouseClick(ports->cell(port), Qt::LeftButton);
    settle();
  }
  ASSERT_EQ(port_plan::isolationPortsForJob(c->job.criticalPorts, c->job.portCount), (QList<int>{1, 2}));
  ASSERT_TRUE(continueTo(2)) << m_page->messageBar()->text().toStdString();

  // The plan: port 1 an encoder, port 2 a decoder (a tap cycles the role).
  const auto roleOf = [c](int port) {
    for (const PortPlanEntry& e : c->job.portPlan)
      if (e.port == port) return e.role;
    return PortPlanRole::skip;
  };
  for (const auto& [port, role] : {std::pair(1, PortPlanRole::encoder), std::pair(2, PortPlanRole::decoder)}) {
    for (int taps = 0; taps < 3 && roleOf(port) != role; ++taps) {
      PortPlanStep* plan = waitShown<PortPlanStep>();
      ASSERT_NE(plan, nullptr);
      QTest::mouseClick(plan->cell(port), Qt::LeftButton);
      settle();
    }
    ASSERT_EQ(roleOf(port), role) << port;
  }
  ASSERT_TRUE(continueTo(3)) << m_page->messageBar()->text().toStdString();

  // The run: started by its button, each unit simulated by the countdown.
  RunStep* runStep = waitShown<RunStep>();
  ASSERT_NE(runStep, nullptr);
  ASSERT_TRUE(waitUntil([&] { return (runStep = shown<RunStep>()) && runStep->startButton() &&
                                     runStep->startButton()->isEnabled(); }));
  runStep->startButton()->click();
  ASSERT_TRUE(waitUntil([&] { return c->job.phase == JobPhase::ready && !c->running; }));
  ASSERT_EQ(c->job.registry.size(), 2);
  for (const DeviceRegistryEntry& e : c->job.registry) EXPECT_EQ(e.status, ProvisioningStatus::provisioned);
  ASSERT_TRUE(continueTo(4)) << m_page->messageBar()->text().toStdString();

  // Verification by its button, the results confirmed on the way on.
  VerifyStep* verify = waitShown<VerifyStep>();
  ASSERT_NE(verify, nullptr);
  ASSERT_TRUE(waitUntil([&] { return (verify = shown<VerifyStep>()) && verify->verifyButton(); }));
  verify->verifyButton()->click();
  ASSERT_TRUE(waitUntil([&] { return c->job.verificationPassed && !c->running; }));
  // The registry side panel follows the window across the wide rule.
  const QSize wide = m_page->size();
  ASSERT_TRUE(waitUntil([&] { return (verify = shown<VerifyStep>()) && verify->registryPanel(); }));
  m_page->resize(800, wide.height());
  EXPECT_TRUE(waitUntil([&] { return (verify = shown<VerifyStep>()) && verify->verifyButton() && !verify->registryPanel(); }));
  m_page->resize(wide);
  EXPECT_TRUE(waitUntil([&] { return (verify = shown<VerifyStep>()) && verify->registryPanel(); }));
  ASSERT_TRUE(waitUntil([&] { return m_page->continueButton()->isEnabled(); }));
  m_page->continueButton()->click();
  ASSERT_TRUE(answerDialog(QStringLiteral("Continue")));  // "Looks right?"
  ASSERT_TRUE(waitUntil([&] { return c->currentStep == 5 && m_page->shownStep() == 5; }));
  EXPECT_TRUE(c->job.resultsAcknowledged);

  // The commit: complete the preview, then add the devices to the home list.
  CommitStep* commit = waitShown<CommitStep>();
  ASSERT_NE(commit, nullptr);
  ASSERT_TRUE(waitUntil([&] { return (commit = shown<CommitStep>()) && commit->saveButton(); }));
  commit->saveButton()->click();
  ASSERT_TRUE(answerDialog(QStringLiteral("Continue")));
  ASSERT_TRUE(waitUntil([&] { return c->job.savedToBoot; }));
  EXPECT_EQ(m_switch.unit(0).sets.size(), 0);  // a preview changes nothing on the switch
  EXPECT_EQ(m_switch.unit(0).saves, 0);

  ASSERT_TRUE(waitUntil([&] { return (commit = shown<CommitStep>()) && commit->addButton() && commit->addButton()->isEnabled(); }));
  const QString tag = c->suggestedDeviceListTag();
  commit->addButton()->click();
  ASSERT_TRUE(answerDialog(QStringLiteral("Add")));
  ASSERT_TRUE(waitUntil([] { return !DeviceData::allDevices().isEmpty(); }));
  QStringList tags;
  for (const DeviceItem& d : DeviceData::allDevices()) tags << d.tag;
  EXPECT_TRUE(tags.contains(tag)) << tags.join(QStringLiteral(", ")).toStdString();
  ASSERT_TRUE(waitUntil([&] { return m_page->messageBar()->text().endsWith(QStringLiteral(" to the device list.")); }));
  EXPECT_EQ(m_page->messageBar()->kind(), MessageKind::neutral);

  // The same tag again adds nothing: the refusal shows in the error colour.
  m_page->context()->clearMessages();
  ASSERT_TRUE(waitUntil([&] { return (commit = shown<CommitStep>()) && commit->addButton() && commit->addButton()->isEnabled(); }));
  commit->addButton()->click();
  ASSERT_TRUE(answerDialog(QStringLiteral("Add")));
  ASSERT_TRUE(waitUntil([&] { return m_page->messageBar()->showing(); }));
  EXPECT_FALSE(m_page->messageBar()->text().isEmpty());
  EXPECT_EQ(m_page->messageBar()->kind(), MessageKind::failure);
  EXPECT_EQ(m_page->messageBar()->background(), theme::colorScheme().error);
  EXPECT_EQ(DeviceData::allDevices().size(), tags.size());
}

}  // namespace
}  // namespace wizard_walk_test
}  // namespace brelo::avbp
