#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QSignalSpy>

#include "common/async/async_latch.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/wizard/app_resume_notifier.h"
#include "feature/tools/av_bulk_provision/wizard/manual_provisioning_guide.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace manual_guide_test {

namespace {

using G = ManualProvisioningGuide;

ProvisionJob guideJobOf(EndpointProductLine line, PortIsolationMode mode, bool portPlan = false) {
  ProvisionJob::Init init;
  init.id = QStringLiteral("guide");
  init.endpointProductLine = line;
  init.portIsolationMode = mode;
  ProvisionJob job(init);
  job.portIsolationMode = mode;
  job.usePortPlanTemplate = portPlan;
  return job;
}
ProvisionJob adHocGuideJob(EndpointProductLine line) { return guideJobOf(line, PortIsolationMode::manualPhysical); }
ProvisionJob plannedGuideJob(EndpointProductLine line) { return guideJobOf(line, PortIsolationMode::manualPhysical, true); }

QStringList guideTexts(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* s : list) out.append(QString::fromUtf8(s));
  return out;
}

TEST(ManualProvisioningGuide, PcLineShowsTheDetectedAddressOnlyWhenItIsOnTheSubnet) {
  const QString prefix = QStringLiteral("192.168.168.");
  const std::tuple<std::optional<QString>, bool, const char*> cases[] = {
      {std::nullopt, false, "PC on 192.168.168.0/24"},
      {std::nullopt, true, "PC on 192.168.168.0/24 (not detected — set a static IP here)"},
      {QStringLiteral("192.168.168.20"), true, "PC on 192.168.168.0/24 (192.168.168.20 detected)"},
      // An address elsewhere is no address on the factory subnet.
      {QStringLiteral("192.168.1.20"), true, "PC on 192.168.168.0/24 (not detected — set a static IP here)"},
      {QStringLiteral("192.168.1.20"), false, "PC on 192.168.168.0/24"},
  };
  for (const auto& [ip, loaded, line] : cases) EXPECT_EQ(G::pcOnSubnetBullet(prefix, ip, loaded), QString::fromUtf8(line));
}

TEST(ManualProvisioningGuide, BeforeRunLinesByProductLine) {
  const std::pair<EndpointProductLine, QStringList> cases[] = {
      {EndpointProductLine::kx861, guideTexts({"PC on 192.168.168.0/24 (192.168.168.20 detected)", "Encoders at .55 · decoders at .56"})},
      {EndpointProductLine::kx755, guideTexts({"PC on 192.168.1.0/24 (not detected — set a static IP here)", "Encoders at .11 · decoders at .12"})},
      {EndpointProductLine::kx552tr,
       guideTexts({"PC on 192.168.0.0/24 (not detected — set a static IP here)",
              "Factory units at 192.168.0.200 — allocate matches by mvTp channel id"})},
      {EndpointProductLine::kx344, guideTexts({"Connect one encoder or decoder at a time.", "Keep your port plan handy."})},
      {EndpointProductLine::kx901, guideTexts({"Connect one encoder or decoder at a time.", "Keep your port plan handy."})},
  };
  for (const auto& [line, expected] : cases)
    EXPECT_EQ(G::beforeRunBullets(adHocGuideJob(line), true, QStringLiteral("192.168.168.20")), expected) << int(line);
  EXPECT_TRUE(G::showsRefreshIp(adHocGuideJob(EndpointProductLine::kx861), ManualGuideVariant::beforeRun));
  EXPECT_FALSE(G::showsRefreshIp(adHocGuideJob(EndpointProductLine::kx861), ManualGuideVariant::activePort));
  EXPECT_FALSE(G::showsRefreshIp(adHocGuideJob(EndpointProductLine::kx344), ManualGuideVariant::beforeRun));
}

TEST(ManualProvisioningGuide, ConnectChecklistTakesTheFirstRuleThatApplies) {
  struct Case {
    const char* name;
    ProvisionJob job;
    bool isPair;
    std::optional<DeviceRole> role;
    QStringList lines;
  };
  const Case cases[] = {
      {"pair", adHocGuideJob(EndpointProductLine::kx861), true, DeviceRole::encoder,
       guideTexts({"Plug one encoder and one decoder at factory IP.", "Each takes the next free IP from its own pool.",
              "Tap below when ready."})},
      {"ad hoc encoder", adHocGuideJob(EndpointProductLine::kx861), false, DeviceRole::encoder,
       guideTexts({"Plug the encoder at 192.168.168.55.", "Tap below when it answers."})},
      {"ad hoc decoder", adHocGuideJob(EndpointProductLine::kx755), false, DeviceRole::decoder,
       guideTexts({"Plug the decoder at 192.168.1.12.", "Tap below when it answers."})},
      {"channel bench", adHocGuideJob(EndpointProductLine::kx552tr), false, DeviceRole::decoder,
       guideTexts({"Plug the unit at 192.168.0.200 (shared factory IP).", "Detect / auto bench selects by mvTp channel id.",
              "Tap below when ready."})},
      {"port plan", plannedGuideJob(EndpointProductLine::kx861), false, DeviceRole::encoder,
       guideTexts({"Only the device on port 7 should be connected.", "Tap below when ready."})},
      {"ad hoc without a role", adHocGuideJob(EndpointProductLine::kx861), false, std::nullopt,
       guideTexts({"Connect only the unit you are configuring.", "Tap below when ready."})},
      {"ad hoc, a line without factory addresses", adHocGuideJob(EndpointProductLine::kx344), false, DeviceRole::encoder,
       guideTexts({"Connect only the unit you are configuring.", "Tap below when ready."})},
  };
  for (const Case& k : cases) {
    const bool ad = k.job.portIsolationMode == PortIsolationMode::manualPhysical && !k.job.usePortPlanTemplate;
    EXPECT_EQ(G::connectChecklist(ad, k.isPair, k.job, 7, k.role), k.lines) << k.name;
  }
}

TEST(ManualProvisioningGuide, TitleAndConfirmLabelOfEachForm) {
  struct Case {
    const char* name;
    ProvisionJob job;
    ManualGuideInputs in;
    const char* title;
    const char* confirm;
    QStringList lines;
  };
  ManualGuideInputs pair{ManualGuideVariant::activePort, 1, std::nullopt, 2, 4, true, true, true};
  ManualGuideInputs port7{ManualGuideVariant::activePort, 7, DeviceRole::decoder, 3, 8, true, false, false};
  ManualGuideInputs port7NoTotal{ManualGuideVariant::activePort, 7, DeviceRole::decoder, 3, std::nullopt, true, true, false};
  ManualGuideInputs unit{ManualGuideVariant::activePort, 4, std::nullopt, 4, 9, true, true, false};
  ManualGuideInputs noPort{ManualGuideVariant::activePort, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false,
                           false, false};
  ManualGuideInputs before{ManualGuideVariant::beforeRun, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false,
                           true, false};
  const Case cases[] = {
      {"pair", adHocGuideJob(EndpointProductLine::kx861), pair, "Step 2 · encoder + decoder", "Both connected — start",
       guideTexts({"Plug one encoder and one decoder at factory IP.", "Each takes the next free IP from its own pool.",
              "Tap below when ready."})},
      {"port plan", plannedGuideJob(EndpointProductLine::kx861), port7, "Step 3 of 8 · Port 7", "Port 7 ready — configure",
       guideTexts({"Only the device on port 7 should be connected.", "Tap below when ready."})},
      {"port plan without a total", plannedGuideJob(EndpointProductLine::kx861), port7NoTotal, "Step 3 of 3 · Port 7",
       "Port 7 ready — configure", guideTexts({"Only the device on port 7 should be connected.", "Tap below when ready."})},
      // No role given: the unit is taken as an encoder for the title only.
      {"ad hoc unit", adHocGuideJob(EndpointProductLine::kx861), unit, "Unit 4 · Encoder", "Connected — configure",
       guideTexts({"Connect only the unit you are configuring.", "Tap below when ready."})},
      {"no port", adHocGuideJob(EndpointProductLine::kx861), noPort, "Connect one device", "", guideTexts({"Connect a single endpoint."})},
      {"before the run", adHocGuideJob(EndpointProductLine::kx344), before, "Before you start", "",
       guideTexts({"Connect one encoder or decoder at a time.", "Keep your port plan handy."})},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(G::title(k.job, k.in), QString::fromUtf8(k.title)) << k.name;
    EXPECT_EQ(G::confirmLabel(k.job, k.in), QString::fromUtf8(k.confirm)) << k.name;
    EXPECT_EQ(G::lines(k.job, k.in, false, std::nullopt), k.lines) << k.name;
  }
}

// A PC address lookup whose answers the test gives, in any order.
struct GuideLookupFake {
  struct Call {
    QString prefix;
    AsyncLatch go;
    std::optional<QString> answer;
    bool raise = false;
    bool returned = false;
  };
  std::vector<std::shared_ptr<Call>> calls;

  ManualGuideLocalIpLoader::Lookup fn() {
    return [this](QString prefix) -> QCoro::Task<std::optional<QString>> {
      auto call = std::make_shared<Call>();
      call->prefix = prefix;
      calls.push_back(call);
      co_await call->go.wait();
      call->returned = true;
      if (call->raise) throw std::runtime_error("no interfaces");
      co_return call->answer;
    };
  }
  // Answers call `i` and waits until the loader has had it.
  void answer(std::size_t i, std::optional<QString> value, bool raise = false) {
    calls.at(i)->answer = std::move(value);
    calls.at(i)->raise = raise;
    calls.at(i)->go.open();
    ASSERT_TRUE(test::waitUntil([&] { return calls.at(i)->returned; }));
    QCoreApplication::processEvents();
  }
};

TEST(ManualGuideLocalIpLoader, FirstDetectionShowsThePlainLineThenTheAnswer) {
  for (const std::optional<QString>& found : {std::optional<QString>(QStringLiteral("192.168.168.20")), std::optional<QString>()}) {
    GuideLookupFake lookup;
    ApplicationResumeNotifier resume;
    ManualGuideLocalIpLoader loader(lookup.fn(), &resume);
    loader.setContext(ManualGuideVariant::beforeRun, EndpointProductLine::kx861);
    ASSERT_EQ(lookup.calls.size(), 1u);
    EXPECT_EQ(lookup.calls[0]->prefix, QStringLiteral("192.168.168."));
    EXPECT_TRUE(loader.loadingLocalIp());
    EXPECT_FALSE(loader.localIpLoaded());
    lookup.answer(0, found);
    EXPECT_FALSE(loader.loadingLocalIp());
    EXPECT_TRUE(loader.localIpLoaded());
    EXPECT_EQ(loader.localPcIp(), found);
  }
}

TEST(ManualGuideLocalIpLoader, OnlyTheNewestDetectionIsApplied) {
  GuideLookupFake lookup;
  ApplicationResumeNotifier resume;
  ManualGuideLocalIpLoader loader(lookup.fn(), &resume);
  loader.setContext(ManualGuideVariant::beforeRun, EndpointProductLine::kx861);
  lookup.answer(0, QStringLiteral("192.168.168.20"));
  // Refresh pressed twice quickly; the first answer comes last.
  loader.maybeLoad(true);
  EXPECT_EQ(loader.localPcIp(), std::nullopt);
  EXPECT_FALSE(loader.localIpLoaded());
  loader.maybeLoad(true);
  ASSERT_EQ(lookup.calls.size(), 3u);
  lookup.answer(2, QStringLiteral("192.168.168.30"));
  EXPECT_EQ(loader.localPcIp(), QStringLiteral("192.168.168.30"));
  lookup.answer(1, QStringLiteral("192.168.168.21"));
  EXPECT_EQ(loader.localPcIp(), QStringLiteral("192.168.168.30"));
  EXPECT_FALSE(loader.loadingLocalIp());
}

TEST(ManualGuideLocalIpLoader, AnotherLineOrVariantResetsAndDropsTheRunningDetection) {
  GuideLookupFake lookup;
  ApplicationResumeNotifier resume;
  ManualGuideLocalIpLoader loader(lookup.fn(), &resume);
  loader.setContext(ManualGuideVariant::beforeRun, EndpointProductLine::kx861);
  lookup.answer(0, QStringLiteral("192.168.168.20"));
  loader.maybeLoad(false);  // running when the line changes
  loader.setContext(ManualGuideVariant::beforeRun, EndpointProductLine::kx861);  // same: nothing new
  ASSERT_EQ(lookup.calls.size(), 2u);
  loader.setContext(ManualGuideVariant::beforeRun, EndpointProductLine::kx755);
  EXPECT_EQ(loader.localPcIp(), std::nullopt);
  EXPECT_FALSE(loader.localIpLoaded());
  ASSERT_EQ(lookup.calls.size(), 3u);
  EXPECT_EQ(lookup.calls[2]->prefix, QStringLiteral("192.168.1."));
  lookup.answer(1, QStringLiteral("192.168.168.20"));
  EXPECT_EQ(loader.localPcIp(), std::nullopt);
  lookup.answer(2, std::nullopt, /*raise=*/true);  // an unreadable interface list finds nothing
  EXPECT_TRUE(loader.localIpLoaded());
  EXPECT_EQ(loader.localPcIp(), std::nullopt);

  // The active-port form and a line without factory subnet ask nothing.
  loader.setContext(ManualGuideVariant::activePort, EndpointProductLine::kx755);
  loader.setContext(ManualGuideVariant::beforeRun, EndpointProductLine::kx344);
  EXPECT_EQ(lookup.calls.size(), 3u);
  EXPECT_TRUE(loader.localIpLoaded());
  EXPECT_FALSE(loader.loadingLocalIp());
}

TEST(ManualGuideLocalIpLoader, ResumeDetectsAgainKeepingTheShownAddress) {
  GuideLookupFake lookup;
  ApplicationResumeNotifier resume;
  ManualGuideLocalIpLoader loader(lookup.fn(), &resume);
  loader.setContext(ManualGuideVariant::beforeRun, EndpointProductLine::kx552tr);
  lookup.answer(0, QStringLiteral("192.168.0.5"));
  QSignalSpy changed(&loader, &ManualGuideLocalIpLoader::changed);
  Q_EMIT resume.resumed();
  ASSERT_EQ(lookup.calls.size(), 2u);
  EXPECT_TRUE(loader.loadingLocalIp());
  EXPECT_EQ(loader.localPcIp(), QStringLiteral("192.168.0.5"));
  EXPECT_TRUE(loader.localIpLoaded());
  lookup.answer(1, std::nullopt);
  EXPECT_EQ(loader.localPcIp(), std::nullopt);
  EXPECT_EQ(changed.count(), 2);
}

}  // namespace
}  // namespace manual_guide_test
}  // namespace brelo::avbp
