// The controller over real UDP against a loopback decoder and encoder: the
// frames they decode, the echo rules, the encoder search and a host that does
// not resolve.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx204/kx204_fixture.h"
#include "feature/devices/kx204/kx204_golden.h"
#include "feature/devices/kx204/vi794_endpoint_controller.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "services/mvtp/mvtp_codec.h"
#include "support/test_support.h"

namespace brelo {
namespace loopback_test {

namespace {

using namespace kx204_test;
using P = Vi794ScenePersistence;

QList<QByteArray> bytesOn(const test::UdpPeerFake& peer, quint16 port) {
  QList<QByteArray> out;
  for (const auto& d : peer.datagrams())
    if (d.localPort == port) out << d.data;
  return out;
}
QByteArray frameOf(const char* golden) { return MvtpCodec::encode(Json::parse(golden)); }

class Vi794Loopback : public ::testing::Test {
 protected:
  void SetUp() override {
    Vi794StreamCredentials::resetCache();
    ASSERT_TRUE(units.ready());
    item = hubRecord();
    P::setSources(item, {tx("enc")});
    P::setDesired(item, DesiredScene{QStringLiteral("full"), SlotMap{{1, QStringLiteral("enc")}}, Vi794Canvas::p1080, std::nullopt});
    controller = std::make_unique<Vi794EndpointController>(item, false, fastUdp(), fastTiming(150ms));
  }

  LoopbackUnits units;
  DeviceItem item;
  std::unique_ptr<Vi794EndpointController> controller;
};

TEST_F(Vi794Loopback, TheUnitsReceiveTheGoldenFrames) {
  Vi794OpsResult r = test::run(controller->apply());
  EXPECT_EQ(r.message, QStringLiteral("Applied full · 1 window"));
  EXPECT_EQ(bytesOn(units.decoder, 13003), (QList<QByteArray>{frameOf(golden::kSetRes1080), frameOf(golden::kSpecPane1)}));
  EXPECT_EQ(bytesOn(units.encoder, 13000), QList<QByteArray>{frameOf(golden::kBindPane1)});

  // Nothing changed: nothing goes out.
  const qsizetype before = units.total();
  EXPECT_EQ(test::run(controller->apply()).message, QStringLiteral("Applied full · 1 window"));
  EXPECT_EQ(units.total(), before);

  units.decoder.clear();
  units.encoder.clear();
  r = test::run(controller->clear());
  EXPECT_EQ(r.message, QStringLiteral("Display cleared"));
  EXPECT_EQ(bytesOn(units.decoder, 13003), (QList<QByteArray>{frameOf(golden::kCloseSpec400), frameOf(golden::kWndSync)}));
  EXPECT_EQ(bytesOn(units.encoder, 13000), QList<QByteArray>{frameOf(golden::kCloseBind400)});
  EXPECT_FALSE(controller->lastApplied());
}

TEST_F(Vi794Loopback, EchoesCountOnlyWhenTheyComeInTimeFromTheUnit) {
  struct Case {
    const char* name;
    test::UdpPeerFake::MvtpEcho echo;
  } cases[] = {
      {"no echo", {false, 0, std::nullopt}},
      {"late echo", {true, 600, std::nullopt}},
      {"echo from another address", {true, 0, QHostAddress(QString::fromLatin1(kStrangerIp))}},
  };
  for (const Case& c : cases) {
    units.decoder.setMvtpEcho(c.echo);
    units.encoder.setMvtpEcho(c.echo);
    const Vi794OpsResult r = test::run(controller->apply(true));
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.message, QStringLiteral("Applied full · 1 window — confirm the display updated")) << c.name;
    EXPECT_EQ(test::run(controller->refreshFromGlass()).kind, Vi794LiveStatusKind::unsupported) << c.name;
  }
  units.decoder.setMvtpEcho({});
  units.encoder.setMvtpEcho({});
  EXPECT_EQ(test::run(controller->apply(true)).message, QStringLiteral("Applied full · 1 window"));
  EXPECT_EQ(test::run(controller->refreshFromGlass()).kind, Vi794LiveStatusKind::inconclusive);
}

TEST_F(Vi794Loopback, AHostThatDoesNotResolveFailsTheSendsThatMustReachIt) {
  item.ipaddr = QStringLiteral("no-such-decoder.invalid");
  Vi794OpsResult r = test::run(controller->apply());
  // Listening sends only miss their echoes...
  EXPECT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_TRUE(r.message.endsWith(QStringLiteral("— confirm the display updated")));
  // ...a plain send fails with the lookup's text.
  r = test::run(controller->clear());
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.startsWith(QStringLiteral("closeSpec h400: UDP: could not resolve host"))) << r.message.toStdString();
}

TEST_F(Vi794Loopback, EncoderSearchFindsTheLoopbackEncoder) {
  units.encoder.answerMvtp(Json::parse(R"({"cmd":"scan","mac":"0211223344550001","ip":"[127.0.130.3]:0","name":"Lectern"})"));
  for (quint16 p : {13002, 8002}) units.encoder.bind(QHostAddress(QString::fromLatin1(kEncoderIp)), p);
  Vi794Network net;
  net.commandGroup = net.presenceGroup = net.factoryAddress = net.broadcastAddress = QString::fromLatin1(kEncoderIp);
  net.echoWait = 100ms;
  net.sendSettle = 5ms;
  const QList<Vi794FoundEncoder> found = test::run(Vi794EncoderFind::scan(net, 300ms));
  ASSERT_FALSE(found.isEmpty());
  EXPECT_EQ(found[0].channelId, QString::fromLatin1(kTxChannel));
  EXPECT_EQ(found[0].address, QString::fromLatin1(kEncoderIp));
  EXPECT_EQ(found[0].label(), QStringLiteral("Lectern"));
}

}  // namespace
}  // namespace loopback_test
}  // namespace brelo
