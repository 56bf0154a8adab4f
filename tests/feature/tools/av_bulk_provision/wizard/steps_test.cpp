// The wizard's step model: inclusion, positions, validity, exit blocking,
// step changes and the preparations before leaving the run step.
#include <functional>
#include <numeric>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "state_fixture.h"
#include "wizard_clock.h"

namespace brelo::avbp {
namespace steps_test {

namespace {

using namespace std::chrono_literals;
using test::row;
using W = AvBulkProvisionController;
constexpr auto E = PortPlanRole::encoder;
constexpr auto D = PortPlanRole::decoder;

QList<int> includedSteps(const ProvisionJob& job) {
  QList<int> out;
  for (int s = 0; s <= 5; ++s)
    if (W::isWizardStepIncluded(job, s)) out << s;
  return out;
}

TEST(WizardSteps, IncludedStepsPerModeAndTemplate) {
  struct Case {
    const char* name;
    ProvisionJob job;
    QList<int> steps;
  };
  ProvisionJob switchWithoutFlag = test::switchJob();
  switchWithoutFlag.usePortPlanTemplate = false;  // switch control always plans by port
  const Case cases[] = {
      {"switch automated", test::switchJob(), {0, 1, 2, 3, 4, 5}},
      {"switch automated, flag off", switchWithoutFlag, {0, 1, 2, 3, 4, 5}},
      {"manual with template", test::manualJob(EndpointProductLine::kx755, true, {E, D}), {0, 2, 3, 4}},
      {"manual ad hoc", test::manualJob(), {0, 3, 4}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(includedSteps(k.job), k.steps);
    EXPECT_EQ(W::includedWizardStepCount(k.job), k.steps.size());
    for (int i = 0; i < k.steps.size(); ++i) {
      EXPECT_EQ(W::wizardDisplayIndex(k.job, k.steps[i]), i + 1);
      EXPECT_EQ(W::rawStepAtDisplayIndex(k.job, i), k.steps[i]);
    }
    EXPECT_TRUE(W::isWizardLastStep(k.job, k.steps.last()));
    EXPECT_FALSE(W::isWizardLastStep(k.job, k.steps.first()));
  }
  // Numbers outside the model count as included (and are never valid).
  EXPECT_TRUE(W::isWizardStepIncluded(test::manualJob(), 6));
  EXPECT_TRUE(W::isWizardStepIncluded(test::manualJob(), -1));
}

TEST(WizardSteps, PositionAndNeighbourEdgesOfAnAdHocJob) {
  const ProvisionJob job = test::manualJob();
  EXPECT_EQ(W::includedWizardStepCount(job), 3);
  EXPECT_EQ(W::wizardDisplayIndex(job, 4), 3);
  EXPECT_EQ(W::wizardDisplayIndex(job, 2), 1);  // an excluded step: the included ones up to it
  EXPECT_EQ(W::wizardDisplayIndex(job, 9), 3);
  EXPECT_EQ(W::wizardDisplayIndex(job, -1), 0);
  EXPECT_EQ(W::rawStepAtDisplayIndex(job, 1), 3);
  EXPECT_EQ(W::rawStepAtDisplayIndex(job, 7), 5);  // beyond: the position clamped
  EXPECT_EQ(W::rawStepAtDisplayIndex(job, 4), 4);
  EXPECT_EQ(W::rawStepAtDisplayIndex(job, -2), 0);
  EXPECT_EQ(W::nextWizardStep(job, 0), 3);
  EXPECT_EQ(W::nextWizardStep(job, 4), 4);
  EXPECT_EQ(W::previousWizardStep(job, 3), 0);
  EXPECT_EQ(W::previousWizardStep(job, 0), 0);
  EXPECT_EQ(W::previousWizardStep(job, 9), 4);
  EXPECT_TRUE(W::isWizardLastStep(job, 4));
  EXPECT_FALSE(W::isWizardLastStep(job, 3));
}

TEST(WizardSteps, SwitchAutomatedEndsOnCommit) {
  const ProvisionJob job = test::switchJob();
  EXPECT_EQ(W::nextWizardStep(job, 4), 5);
  EXPECT_TRUE(W::isWizardLastStep(job, 5));
  EXPECT_EQ(W::previousWizardStep(job, 2), 1);
  EXPECT_EQ(W::nextWizardStep(job, -5), 0);
}

// ---- validity ----

struct ValidCase {
  const char* name;
  int step;
  std::function<void(AvBulkProvisionController&)> set;
  bool valid;
};

void expectValidity(const ValidCase& k, ProvisionJob job) {
  SCOPED_TRACE(k.name);
  AvBulkProvisionController c;
  c.job = std::move(job);
  k.set(c);
  EXPECT_EQ(c.validateStep(k.step), k.valid);
}

TEST(WizardSteps, SetupStepNeedsValidPoolsAndAUsableSwitchAddressUnlessCablingByHand) {
  const auto pools = [](QString es, QString ee, QString ds, QString de) {
    return [=](AvBulkProvisionController& c) { c.job.ipPools = IpPoolConfig{es, ee, ds, de}; };
  };
  const auto address = [](QString ip) { return [=](AvBulkProvisionController& c) { c.job.switchIp = ip; }; };
  const QString a = test::loIp(40, 1), b = test::loIp(40, 9);
  const ValidCase badPools[] = {
      {"impossible octet", 0, pools(a, "127.0.40.300", a, b), false},
      {"five parts", 0, pools(a, b, "127.0.41.1.1", b), false},
      {"empty bound", 0, pools(a, b, "", b), false},
      {"reversed encoder range", 0, pools(b, a, a, b), false},
      {"reversed decoder range", 0, pools(a, b, b, a), false},
      {"wider than 1025 addresses", 0, pools("127.0.0.1", "127.0.4.2", a, b), false},
      {"1025 addresses", 0, pools("127.0.0.1", "127.0.4.1", a, b), true},
      {"one address", 0, pools(a, a, b, b), true},
  };
  for (const ValidCase& k : badPools) {
    expectValidity(k, test::switchJob());
    expectValidity(k, test::manualJob());
  }
  const ValidCase switchAddresses[] = {
      {"loopback address", 0, address("127.0.0.1"), true},
      {"host name", 0, address("switch-2.bench.local"), true},
      {"padded", 0, address("  127.0.0.1  "), true},
      {"blank", 0, address("   "), false},
      {"impossible octet", 0, address("127.0.0.300"), false},
      {"three parts", 0, address("127.0.1"), false},
      {"blank inside", 0, address("127.0 .0.1"), false},
      {"an option", 0, address("-oProxyCommand=x"), false},
      {"a path", 0, address("127.0.0.1/cgi"), false},
      {"a shell word", 0, address("sw;reboot"), false},
      {"no model", 0, [](AvBulkProvisionController& c) { c.job.switchModel.reset(); }, false},
  };
  for (const ValidCase& k : switchAddresses) expectValidity(k, test::switchJob());
  // Cabling by hand needs no switch at all.
  for (const ValidCase& k : switchAddresses) {
    ValidCase manual = k;
    manual.valid = true;
    expectValidity(manual, test::manualJob());
  }
}

TEST(WizardSteps, LaterStepsAndTheirBadInput) {
  const auto rows = [](QList<ProvisioningStatus> statuses, bool passed) {
    return [=](AvBulkProvisionController& c) {
      for (int i = 0; i < statuses.size(); ++i) c.job.registry.append(row(i + 1, DeviceRole::encoder, statuses[i]));
      c.job.verificationPassed = passed;
    };
  };
  const auto nothing = [](AvBulkProvisionController&) {};
  const auto P = ProvisioningStatus::provisioned;
  const ValidCase switchCases[] = {
      {"ports: some working", 1, nothing, true},
      {"ports: every port critical", 1,
       [](auto& c) {
         c.job.criticalPorts.clear();
         for (int p = 1; p <= 48; ++p) c.job.criticalPorts << p;
       },
       false},
      {"plan: fits its pools", 2, nothing, true},
      {"plan: more encoders than addresses", 2,
       [](auto& c) {
         c.job.ipPools.encoderEnd = c.job.ipPools.encoderStart;
         c.job.portPlan[3].role = E;
       },
       false},
      {"plan: a port the switch lacks", 2,
       [](auto& c) { c.job.portPlan.append(PortPlanEntry{60, PortPlanRole::skip, std::nullopt}); }, false},
      {"plan: a port below 1", 2,
       [](auto& c) { c.job.portPlan.prepend(PortPlanEntry{0, E, std::nullopt}); }, false},
      {"plan: a critical port beyond the switch is never touched", 2,
       [](auto& c) {
         c.job.portPlan.append(PortPlanEntry{60, E, std::nullopt});
         c.job.criticalPorts << 60;
       },
       true},
      {"run: empty registry", 3, nothing, false},
      {"run: one row", 3, rows({ProvisioningStatus::failed}, false), true},
      {"verify: passed but empty", 4, rows({}, true), false},
      {"verify: rows not passed", 4, rows({P}, false), false},
      {"verify: rows passed", 4, rows({ProvisioningStatus::verified}, true), true},
      {"commit: not verified", 5, rows({P}, false), false},
      {"commit: verified", 5, rows({ProvisioningStatus::verified}, true), true},
      {"unknown step", 6, rows({ProvisioningStatus::verified}, true), false},
      {"negative step", -1, nothing, false},
  };
  for (const ValidCase& k : switchCases) expectValidity(k, test::switchJob({E, D, E}));

  const ValidCase manualCases[] = {
      {"ports: not a switch job", 1, nothing, true},
      {"plan: no template", 2,
       [](auto& c) { c.job.portPlan.append(PortPlanEntry{60, E, std::nullopt}); }, true},
      {"commit: always", 5, nothing, true},
      {"verify: passed but empty", 4, rows({}, true), false},
  };
  for (const ValidCase& k : manualCases) expectValidity(k, test::manualJob());

  // A template plan by hand names switch ports too.
  const ValidCase manualPlanCases[] = {
      {"template plan in range", 2, nothing, true},
      {"template plan beyond the ports", 2,
       [](auto& c) { c.job.portPlan.append(PortPlanEntry{25, D, std::nullopt}); }, false},
      {"template skip entry beyond the ports", 2,
       [](auto& c) { c.job.portPlan.append(PortPlanEntry{25, PortPlanRole::skip, std::nullopt}); }, true},
  };
  for (const ValidCase& k : manualPlanCases)
    expectValidity(k, test::manualJob(EndpointProductLine::kx755, true, {E, D}));
}

TEST(WizardSteps, CapacityIssuesComeFromTheAllocator) {
  AvBulkProvisionController c;
  c.job = test::switchJob({E, E});
  EXPECT_TRUE(c.poolCapacityIssues().isEmpty());
  c.job.ipPools.encoderEnd = c.job.ipPools.encoderStart;
  EXPECT_EQ(c.poolCapacityIssues(), IpPoolAllocator::planCapacityIssues(c.job));
  ASSERT_EQ(c.poolCapacityIssues().size(), 1);
  EXPECT_TRUE(c.poolCapacityIssues()[0].startsWith(QStringLiteral("encoder pool ")));
  EXPECT_TRUE(c.needsSwitchSetup());
  c.job = test::manualJob();
  EXPECT_FALSE(c.needsSwitchSetup());
}

// ---- exit and continue ----

TEST(WizardSteps, WhatBlocksLeavingTheWizardAndWhatHoldsContinueBack) {
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> set;
    bool blocks;
    bool continueLive;     // step 3 of a live job
    bool continuePreview;  // step 3 of a preview job
  };
  const Case cases[] = {
      {"idle", [](auto&) {}, false, true, true},
      {"run", [](auto& c) { c.running = true; }, true, false, false},
      {"bench auto running", [](auto& c) { c.benchAutoRunning = true; }, true, false, true},
      {"bench error shown", [](auto& c) { c.benchAutoPhase = BenchAutoPhase::error; }, true, false, true},
      {"bench provisioning", [](auto& c) { c.benchAutoPhase = BenchAutoPhase::provisioning; }, true, false, false},
      {"bench lane in flight", [](auto& c) { c._benchLanesInFlight.insert(DeviceRole::decoder); }, true, false, false},
      {"bench polling", [](auto& c) { c.benchAutoPhase = BenchAutoPhase::polling; }, false, true, true},
      {"sweep", [](auto& c) { c.poolSweepRunning = true; }, true, false, true},
      {"gate open without a run", [](auto& c) { c.awaitingPortContinue = true; }, false, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (const bool preview : {false, true}) {
      AvBulkProvisionController c;
      c.job = test::manualJob();
      c.job.dryRun = preview;
      c.initialized = true;
      c.currentStep = 3;
      k.set(c);
      EXPECT_EQ(c.blocksWizardExit(), k.blocks);
      EXPECT_EQ(c.canContinueFromCurrentStep(), preview ? k.continuePreview : k.continueLive);
      // Off the run step a preview is held back like a live job.
      c.currentStep = 0;
      EXPECT_EQ(c.canContinueFromCurrentStep(), !k.blocks);
      // Nothing continues before start-up finished or while a resume waits.
      c.currentStep = 3;
      c.initialized = false;
      EXPECT_FALSE(c.canContinueFromCurrentStep());
      c.initialized = true;
      c.resumePending = true;
      EXPECT_FALSE(c.canContinueFromCurrentStep());
    }
  }
}

// ---- step changes ----

TEST(WizardSteps, GoToStepLandsOnAnIncludedStepTowardTheTarget) {
  struct Case {
    const char* name;
    ProvisionJob job;
    int from;
    int target;
    int landed;
  };
  const ProvisionJob adHoc = test::manualJob();
  const ProvisionJob automated = test::switchJob();
  const Case cases[] = {
      {"ad hoc: excluded step above", adHoc, 0, 2, 3},
      {"ad hoc: excluded step below", adHoc, 4, 1, 3},
      {"ad hoc: beyond the last step", adHoc, 3, 9, 4},
      {"ad hoc: commit from setup", adHoc, 0, 5, 3},
      {"ad hoc: below the first step", adHoc, 4, -4, 0},
      {"ad hoc: included step", adHoc, 0, 4, 4},
      {"automated: beyond the last step", automated, 0, 9, 5},
      {"automated: back to ports", automated, 3, 1, 1},
      // The current step was excluded by a mode change: it moves on.
      {"ad hoc: standing on an excluded step", adHoc, 1, 1, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    test::WizardClock clock;
    AvBulkProvisionController c(clock.apply());
    c.job = k.job;
    c.currentStep = k.from;
    QSignalSpy spy(&c, &AvBulkProvisionController::changed);
    c.goToStep(k.target);
    EXPECT_EQ(c.currentStep, k.landed);
    EXPECT_EQ(spy.count(), 1);
  }
}

TEST(WizardSteps, ARunWithoutAnAbortRequestKeepsTheStep) {
  test::WizardClock clock;
  AvBulkProvisionController c(clock.apply());
  c.job = test::switchJob();
  c.currentStep = 3;
  c.running = true;
  QSignalSpy spy(&c, &AvBulkProvisionController::changed);
  c.goToStep(4);
  EXPECT_EQ(c.currentStep, 3);
  c.goToStep(0);
  EXPECT_EQ(c.currentStep, 3);
  EXPECT_EQ(spy.count(), 0);
  c.abortRequested = true;
  c.goToStep(4);
  EXPECT_EQ(c.currentStep, 4);
  EXPECT_EQ(spy.count(), 1);
}

// ---- the preview wind-down ----

TEST(WizardSteps, PreviewWindDownAnswersOpenGatesOnceAndNotifies) {
  test::WizardClock clock;
  AvBulkProvisionController c(clock.apply());
  c.job = test::switchJob({E}, /*dryRun=*/true);
  c._factoryDetectCompleter.emplace();
  c._portContinueCompleter.emplace();
  QSignalSpy spy(&c, &AvBulkProvisionController::changed);
  test::run(c.preparePreviewAdvanceTowardVerify());
  ASSERT_FALSE(c._factoryDetectCompleter->isPending());
  ASSERT_FALSE(c._portContinueCompleter->isPending());
  const FactoryDetectGateResult detect = test::run([&]() -> QCoro::Task<FactoryDetectGateResult> {
    co_return co_await c._factoryDetectCompleter->wait();
  }());
  EXPECT_TRUE(std::holds_alternative<FactoryDetectSkipped>(detect));
  const PortContinueAction action = test::run([&]() -> QCoro::Task<PortContinueAction> {
    co_return co_await c._portContinueCompleter->wait();
  }());
  EXPECT_EQ(action, PortContinueAction::resumeAuto);
  EXPECT_TRUE(clock.waits.empty());  // nothing was running
  EXPECT_EQ(spy.count(), 1);

  // Gates answered already are left as they were.
  PendingAnswer<PortContinueAction> answered;
  answered.answer(PortContinueAction::previous);
  c._portContinueCompleter = answered;
  test::run(c.preparePreviewAdvanceTowardVerify());
  EXPECT_EQ(test::run([&]() -> QCoro::Task<PortContinueAction> { co_return co_await answered.wait(); }()),
            PortContinueAction::previous);
}

TEST(WizardSteps, PreviewWindDownWaitsForTheBenchAndGivesUpAfterFiveSeconds) {
  {
    // Work that ends: the wait stops as soon as it has.
    test::WizardClock clock;
    AvBulkProvisionControllerOptions options = clock.apply();
    AvBulkProvisionController* controller = nullptr;
    options.delay = [&clock, &controller, inner = options.delay](std::chrono::milliseconds d) -> QCoro::Task<void> {
      QCoro::Task<void> pause = inner(d);
      co_await std::move(pause);
      // The bench lane finishes during the third pause.
      if (clock.waits.size() == 3) controller->_benchLanesInFlight.clear();
    };
    AvBulkProvisionController c(options);
    controller = &c;
    c.job = test::manualJob();
    c.job.dryRun = true;
    c._benchLanesInFlight.insert(DeviceRole::encoder);
    test::run(c.preparePreviewAdvanceTowardVerify());
    EXPECT_EQ(clock.waits, (std::vector<std::chrono::milliseconds>{40ms, 40ms, 40ms}));
  }
  {
    // A run that never ends: at most about 5 s of polling.
    test::WizardClock clock;
    AvBulkProvisionController c(clock.apply());
    c.job = test::switchJob({E}, /*dryRun=*/true);
    c.running = true;
    test::run(c.preparePreviewAdvanceTowardVerify());
    const auto total = std::accumulate(clock.waits.begin(), clock.waits.end(), 0ms);
    EXPECT_GE(total, 5000ms);
    EXPECT_LE(total, 5040ms);
  }
  {
    // A live job has nothing simulated to wind down.
    test::WizardClock clock;
    AvBulkProvisionController c(clock.apply());
    c.job = test::switchJob({E});
    c.running = true;
    c._portContinueCompleter.emplace();
    QSignalSpy spy(&c, &AvBulkProvisionController::changed);
    test::run(c.preparePreviewAdvanceTowardVerify());
    EXPECT_TRUE(clock.waits.empty());
    EXPECT_TRUE(c._portContinueCompleter->isPending());
    EXPECT_EQ(spy.count(), 0);
  }
}

TEST(WizardSteps, PreviewWindDownStopsQuietlyWhenTheControllerIsDisposedMidWait) {
  test::WizardClock clock;
  AvBulkProvisionControllerOptions options = clock.apply();
  AvBulkProvisionController* controller = nullptr;
  options.delay = [&controller, inner = options.delay](std::chrono::milliseconds d) -> QCoro::Task<void> {
    controller->_disposed = true;  // the page closed during the pause
    QCoro::Task<void> pause = inner(d);
    co_await std::move(pause);
  };
  AvBulkProvisionController c(options);
  controller = &c;
  c.job = test::switchJob({E}, /*dryRun=*/true);
  c.running = true;
  QSignalSpy spy(&c, &AvBulkProvisionController::changed);
  test::run(c.preparePreviewAdvanceTowardVerify());
  EXPECT_EQ(clock.waits.size(), 1u);
  EXPECT_EQ(spy.count(), 0);
}

}  // namespace
}  // namespace steps_test
}  // namespace brelo::avbp
