// The window commands byte for byte, and the numbers and positions they carry.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx204/kx204_fixture.h"
#include "feature/devices/kx204/kx204_golden.h"
#include "feature/devices/kx204/vi794_mvtp_packets.h"
#include "services/mvtp/mvtp_codec.h"

namespace brelo {
namespace packets_test {

namespace {

using namespace kx204_test;
using Pk = Vi794MvtpPackets;

const QString kDec = QString::fromLatin1(kDecoderChannel);

TEST(Vi794Packets, GoldenTableOfTheSixCommands) {
  Vi794StreamCredentials::resetCache();
  const LayoutCell pane1 = Vi794LayoutCatalog::full().cells[0];
  const auto [bind, spec] = Pk::openPair(Vi794Canvas::p1080, pane1, QStringLiteral("AA:BB:CC:DD:EE:FF"),
                                         QString::fromLatin1(kDecoderIp), tx("enc", QString::fromLatin1(kEncoderIp),
                                                                             QStringLiteral("02:11:22:33:44:55")));
  const struct {
    Json built;
    const char* golden;
  } rows[] = {
      {Pk::setRes(Vi794Canvas::p1080, kDec), golden::kSetRes1080},
      {spec, golden::kSpecPane1},
      {bind, golden::kBindPane1},
      {Pk::closeSpec(kDec, 400), golden::kCloseSpec400},
      {Pk::closeBind(400, QString::fromLatin1(kTxChannel), 1600000001), golden::kCloseBind400},
      {Pk::wndSync(QStringLiteral("AABBCCDDEEFF")), golden::kWndSync},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(jsonEncode(row.built), QString::fromLatin1(row.golden));
    const QByteArray frame = MvtpCodec::encode(row.built);
    EXPECT_EQ(frame.mid(MvtpCodec::kHeaderSize), QByteArray(row.golden) + '\n');
  }
}

TEST(Vi794Packets, HandlesLayersKeysAndPositions) {
  EXPECT_EQ(Pk::handleOf(1), 400);
  EXPECT_EQ(Pk::layerOf(1), 1073741825);
  EXPECT_EQ(Pk::streamKeyOf(4), 1600000004);
  EXPECT_EQ(Pk::handleOf(4), 403);

  const LayoutCell quarter{2, FracRect{0.5, 0, 0.5, 0.5}};
  const auto [bind, spec] = Pk::openPair(Vi794Canvas::p1080, quarter, kDec, QStringLiteral("10.0.0.2"),
                                         stream("cam", QStringLiteral("rtsp://vi%40ewer:p%3Aw@10.0.0.9:8554/live"),
                                                QStringLiteral("eb-51-ed-81-ee-93-49-02")));
  const Json& sw = spec["video channels"][0]["wnds"][0];
  EXPECT_EQ(sw["pos"], "960|0|960|540");
  EXPECT_EQ(sw["src"], "eb-51-ed-81-ee-93-49-02");
  EXPECT_EQ(sw["handle"], 401);
  const Json& bw = bind["video channels"][0]["wnds"][0];
  EXPECT_EQ(bind["video channels"][0]["channel id"], "eb-51-ed-81-ee-93-49-02");
  EXPECT_EQ(bw["pos"], "960|0|960|540");
  EXPECT_EQ(bw["decoders"][0]["pos"], "0|0|1920|1080");
  EXPECT_EQ(bw["params"]["dest_ip"], "10.0.0.9");
  EXPECT_EQ(bw["params"]["dest_port"], 8554);
  EXPECT_EQ(bw["params"]["user"], "vi@ewer");
  EXPECT_EQ(bw["params"]["password"], "p:w");
  EXPECT_EQ(bw["params"]["stream_addr"], "rtsp://10.0.0.9:8554/live");
  EXPECT_EQ(bw["src"], "eb-51-ed-81-ee-93-49-02/v2/1600000002/0");

  // An encoder typed as a MAC gets its stream channel; a decoder the same MAC its own.
  const auto [tb, ts] = Pk::openPair(Vi794Canvas::p1080, quarter, QStringLiteral("02:11:22:33:44:55"), QStringLiteral("10.0.0.2"),
                                     tx("t", QStringLiteral("10.0.0.4"), QStringLiteral("02:11:22:33:44:55")));
  EXPECT_EQ(ts["video channels"][0]["wnds"][0]["src"], "02-11-22-33-44-55-00-01");
  EXPECT_EQ(ts["video channels"][0]["channel id"], "02-11-22-33-44-55-00-00");
  EXPECT_EQ(tb["video channels"][0]["channel id"], "02-11-22-33-44-55-00-01");
  EXPECT_EQ(tb["video channels"][0]["wnds"][0]["params"]["dest_port"], 554);
  EXPECT_EQ(tb["video channels"][0]["wnds"][0]["params"]["stream_addr"], "rtsp://10.0.0.4:554/chn0/main");
}

}  // namespace
}  // namespace packets_test
}  // namespace brelo
