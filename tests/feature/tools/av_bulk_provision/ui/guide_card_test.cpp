#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "common/async/async_latch.h"
#include "feature/tools/av_bulk_provision/ui/widgets/manual_provisioning_guide_card.h"
#include "feature/tools/av_bulk_provision/wizard/app_resume_notifier.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace guide_card_test {

namespace {

using Card = ManualProvisioningGuideCard;

ProvisionJob guideCardJob(EndpointProductLine line, bool portPlan) {
  ProvisionJob job = ProvisionJob::create();
  job.endpointProductLine = line;
  job.portIsolationMode = PortIsolationMode::manualPhysical;
  job.usePortPlanTemplate = portPlan;
  return job;
}

// Lookups that answer when the test says so.
struct GuideCardLookups {
  struct Call {
    AsyncLatch go;
    std::optional<QString> answer;
  };
  std::vector<std::shared_ptr<Call>> calls;
  ManualGuideLocalIpLoader::Lookup fn() {
    return [this](QString) -> QCoro::Task<std::optional<QString>> {
      auto call = std::make_shared<Call>();
      calls.push_back(call);
      co_await call->go.wait();
      co_return call->answer;
    };
  }
  void answer(std::size_t i, std::optional<QString> v) {
    calls.at(i)->answer = std::move(v);
    calls.at(i)->go.open();
  }
};

TEST(ManualProvisioningGuideCard, BeforeRunShowsTheDetectionAndRefreshAppliesOnlyTheLatest) {
  GuideCardLookups lookups;
  ApplicationResumeNotifier resume;
  Card::Params p;
  p.job = guideCardJob(EndpointProductLine::kx861, false);
  p.connectEnabled = true;
  Card card(p, lookups.fn(), &resume);
  card.resize(400, 300);
  card.show();
  EXPECT_EQ(card.titleText(), QStringLiteral("Before you start"));
  EXPECT_EQ(card.lineTexts().value(0), QStringLiteral("• PC on 192.168.168.0/24"));
  ASSERT_TRUE(card.refreshButton()->isVisible());
  EXPECT_FALSE(card.refreshButton()->isEnabled());  // the first detection runs
  EXPECT_FALSE(card.confirmButton()->isVisible());

  lookups.answer(0, QStringLiteral("192.168.168.20"));
  ASSERT_TRUE(test::waitUntil([&] { return card.refreshButton()->isEnabled(); }));
  EXPECT_EQ(card.lineTexts().value(0), QStringLiteral("• PC on 192.168.168.0/24 (192.168.168.20 detected)"));

  // Refresh clears the shown address, then two presses: the first answer
  // arrives last and is dropped.
  QTest::mouseClick(card.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(card.lineTexts().value(0), QStringLiteral("• PC on 192.168.168.0/24"));
  EXPECT_FALSE(card.refreshButton()->isEnabled());
  card.loader()->maybeLoad(true);
  ASSERT_EQ(lookups.calls.size(), 3u);
  lookups.answer(2, std::nullopt);
  ASSERT_TRUE(test::waitUntil([&] { return card.refreshButton()->isEnabled(); }));
  lookups.answer(1, QStringLiteral("192.168.168.21"));
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(card.lineTexts().value(0), QStringLiteral("• PC on 192.168.168.0/24 (not detected — set a static IP here)"));
}

TEST(ManualProvisioningGuideCard, ActivePortConfirmButtonFollowsItsAction) {
  GuideCardLookups lookups;
  ApplicationResumeNotifier resume;
  int confirmed = 0;
  Card::Params p;
  p.job = guideCardJob(EndpointProductLine::kx861, true);
  p.variant = ManualGuideVariant::activePort;
  p.port = 7;
  p.step = 3;
  p.totalSteps = 8;
  p.onConnected = [&] { ++confirmed; };
  p.connectEnabled = false;
  Card card(p, lookups.fn(), &resume);
  card.show();
  EXPECT_TRUE(lookups.calls.empty());  // nothing to detect while a port is due
  EXPECT_EQ(card.titleText(), QStringLiteral("Step 3 of 8 · Port 7"));
  EXPECT_FALSE(card.refreshButton()->isVisible());
  ASSERT_TRUE(card.confirmButton()->isVisible());
  EXPECT_EQ(card.confirmButton()->text(), QStringLiteral("Port 7 ready — configure"));
  EXPECT_FALSE(card.confirmButton()->isEnabled());
  QTest::mouseClick(card.confirmButton(), Qt::LeftButton);
  EXPECT_EQ(confirmed, 0);

  p.connectEnabled = true;
  card.setParams(p);
  QTest::mouseClick(card.confirmButton(), Qt::LeftButton);
  EXPECT_EQ(confirmed, 1);

  p.onConnected = nullptr;
  card.setParams(p);
  EXPECT_FALSE(card.confirmButton()->isVisible());

  // Back to the before-run form of a line without a factory subnet: the
  // generic lines, no refresh and still no lookup.
  p.variant = ManualGuideVariant::beforeRun;
  p.job = guideCardJob(EndpointProductLine::kx344, false);
  card.setParams(p);
  EXPECT_EQ(card.lineTexts(), (QStringList{QStringLiteral("• Connect one encoder or decoder at a time."),
                                           QStringLiteral("• Keep your port plan handy.")}));
  EXPECT_FALSE(card.refreshButton()->isVisible());
  EXPECT_TRUE(lookups.calls.empty());
}

TEST(DesktopResumeNotifier, ReportsOnlyAReturnToTheForeground) {
  ApplicationResumeNotifier* notifier = desktopResumeNotifier();
  ASSERT_NE(notifier, nullptr);
  EXPECT_EQ(desktopResumeNotifier(), notifier);  // one for the application
  QSignalSpy resumed(notifier, &ApplicationResumeNotifier::resumed);
  const Qt::ApplicationState steps[] = {Qt::ApplicationInactive, Qt::ApplicationActive, Qt::ApplicationActive,
                                        Qt::ApplicationHidden,   Qt::ApplicationActive, Qt::ApplicationSuspended};
  const int expected[] = {0, 1, 1, 1, 2, 2};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    Q_EMIT qGuiApp->applicationStateChanged(steps[i]);
    EXPECT_EQ(resumed.count(), expected[i]) << i;
  }
}

}  // namespace
}  // namespace guide_card_test
}  // namespace brelo::avbp
