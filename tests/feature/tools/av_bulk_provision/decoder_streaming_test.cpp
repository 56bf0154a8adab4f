// The remote add/edit page's "Advanced" actions over the installed KX-VI794
// provisioning, against an mvTp unit on loopback.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/udp_peer_fake.h"
#include "feature/add_edit/add_edit_constants.h"
#include "feature/add_edit/add_edit_controller.h"
#include "feature/add_edit/add_edit_fixture.h"
#include "services/mvtp/vi794_schd.h"
#include "services/net/discovery_bind_preference.h"
#include "services/net/local_ipv4.h"
#include "startup/decoder_provisioning_hooks.h"

namespace brelo::test {
namespace decoder_streaming_test {

namespace {

using namespace std::chrono_literals;

const QString kUnit = QStringLiteral("127.0.186.2");
const QString kPc = QStringLiteral("127.0.186.1");

class DecoderStreamingTest : public AddEditFixture {
 protected:
  void SetUp() override {
    AddEditFixture::SetUp();
    LocalIpv4Platform::setInterfaceQuery([](bool) { return QList<PlatformIpv4Interface>{}; });
    for (quint16 p : {13000, 13001, 13003, 8002, 1180}) ASSERT_EQ(m_unit.bind(QHostAddress(kUnit), p), p);
    m_unit.answerMvtp(Json());
    m_unit.registerWithServer(QStringLiteral("0A1B2C3D4E5F"));
    // The decoder's network: the PC address the installer chose.
    run(DiscoveryBindPreference::save(kPc));
    Vi794Network network;
    network.commandGroup = network.presenceGroup = network.factoryAddress = network.broadcastAddress = kUnit;
    network.echoWait = 100ms;
    network.sendSettle = 5ms;
    network.schdGap = 10ms;
    avbp::Vi794Seams seams;
    seams.timings.ackWindow = 400ms;
    seams.delay = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    seams.ping = [](QString) -> QCoro::Task<bool> { co_return true; };
    m_provisioning = std::make_unique<Vi794DecoderProvisioning>(network, seams);
    DecoderProvisioning::install(m_provisioning.get());
    QObject::connect(&context, &PageContext::messageRequested, &context,
                     [this](const QString& text, int) { messages << text; });
  }
  void TearDown() override {
    DecoderProvisioning::install(nullptr);
    LocalIpv4Platform::reset();
    AddEditFixture::TearDown();
  }
  std::unique_ptr<AddEditController> open(std::optional<DeviceItem> item = {}) {
    auto c = std::make_unique<AddEditController>(AddEditKind::remote);
    c->setContext(&context);
    RouteArgs args;
    args.product = product(QStringLiteral("-18"));
    args.mode = item ? QStringLiteral("edit") : QStringLiteral("add");
    args.item = item;
    run(c->start(args));
    return c;
  }

  UdpPeerFake m_unit;
  std::unique_ptr<Vi794DecoderProvisioning> m_provisioning;
  PageContext context;
  QStringList messages;
};

TEST_F(DecoderStreamingTest, EnableStreamingSetsUpTheUnitAndReportsItReady) {
  auto c = open();
  ASSERT_TRUE(c->offersAdvanced());
  c->ip = kUnit;
  c->mac = QStringLiteral("0a-1b-2c-3d-4e-5f-00-00");
  c->tag = QStringLiteral("Wall");
  run(c->enableStreaming());
  EXPECT_EQ(messages.last(), QString::fromUtf8(add_edit_text::kStreamingReady));
  QList<Json> configs;
  for (const Json& j : m_unit.decodedOn(13003))
    if (j["cmd"] == "config") configs << j;
  ASSERT_EQ(configs.size(), 4);
  EXPECT_EQ(configs[0]["params"][0]["additional param/svrip"], "[127.0.186.1]|[127.0.186.1]");
  EXPECT_EQ(configs[2]["params"][0]["video channels[0]/name"], "Wall");
  EXPECT_FALSE(m_unit.registeReplies().isEmpty());
}

TEST_F(DecoderStreamingTest, ReclaimResetsTheUnitFirst) {
  auto c = open();
  c->ip = kUnit;
  c->mac = QStringLiteral("0a-1b-2c-3d-4e-5f-00-00");
  c->confirmReclaim = [](QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
  run(c->reclaimDecoder());
  const auto [first, second] = Vi794Schd::buildResetPair(QStringLiteral("0a-1b-2c-3d-4e-5f-00-00"));
  EXPECT_EQ(m_unit.rawOn(1180), (QList<QByteArray>{first, second}));
  EXPECT_FALSE(m_unit.registeReplies().isEmpty());
  EXPECT_FALSE(messages.isEmpty());
}

}  // namespace
}  // namespace decoder_streaming_test
}  // namespace brelo::test
