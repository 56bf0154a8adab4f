// The ARC client: its datagrams byte for byte, the framing fallback, the
// sequence numbers, the reply filter and the grading of replies, against
// loopback devices that keep real subscriptions.
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include "fakes/arc_device_fake.h"
#include "fakes/arc_reply_flood.h"
#include "feature/devices/remotes/dante/dante_subscription_client.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "support/test_support.h"
#include "dante_test_support.h"

using namespace brelo;
using namespace brelo::remotes::dante;
using brelo::test::ArcDeviceFake;
using brelo::test::run;

namespace subscription_client_test {

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

QByteArray zeros(int n) { return QByteArray(n, '\0'); }

struct ArcBench {
  explicit ArcBench(const QStringList& addresses = {QStringLiteral("127.0.120.1")},
                    const QStringList& names = {QStringLiteral("Amp")}, int rx = 8)
      : fake(addresses, names, rx) {
    EXPECT_TRUE(fake.listenArc());
    client.setTimings(dante_test::shortTimings());
  }
  QHostAddress at(int i = 0) const { return QHostAddress(fake.address(i)); }
  ArcDeviceFake fake;
  DanteSubscriptionClient client;
};

}  // namespace

TEST(DanteArcWire, GoldenRequestsUnderBothFramingsAndDialects) {
  using F = DanteArcFraming;
  using V = DanteProtocolVersion;
  const QByteArray mk44 = DanteSubscriptionClient::makeBody(V::v4_4_1_3, 3, "01", "Mic");
  const QByteArray mk42 = DanteSubscriptionClient::makeBody(V::v4_2_1_3, 3, "01", "Mic");
  const QByteArray cl44 = DanteSubscriptionClient::clearBody(V::v4_4_1_3, 3);
  const QByteArray cl42 = DanteSubscriptionClient::clearBody(V::v4_2_1_3, 3);
  const struct {
    const char* what;
    F framing;
    QByteArray command;
    QByteArray body;
    QByteArray want;
  } cases[] = {
      {"count 2830", F::wrap2830, hex("1000"), DanteSubscriptionClient::countBody(), hex("2830000c000110000000" "0000")},
      {"count 27ff", F::legacy27ff, hex("1000"), DanteSubscriptionClient::countBody(), hex("27ff000a00011000" "0000")},
      {"page 2830", F::wrap2830, hex("3000"), DanteSubscriptionClient::pageBody(2),
       hex("28300013000130000000" "000000010002100000")},
      {"page 27ff", F::legacy27ff, hex("3000"), DanteSubscriptionClient::pageBody(258),
       hex("27ff001100013000" "000000010002100000")},
      {"make 4.4 2830", F::wrap2830, danteProtocolCommandId(V::v4_4_1_3), mk44,
       hex("2830011b000134100000" "00000000000008002001" "0003" "00030114" "0117") + zeros(248) + "01" + '\0' +
           "Mic" + '\0'},
      {"make 4.4 27ff", F::legacy27ff, danteProtocolCommandId(V::v4_4_1_3), mk44,
       hex("27ff011900013410" "00000000000008002001" "0003" "00030114" "0117") + zeros(248) + "01" + '\0' + "Mic" +
           '\0'},
      {"make 4.2 2830", F::wrap2830, danteProtocolCommandId(V::v4_2_1_3), mk42,
       hex("28300153000130100000" "1001" "0003" "014c" "014f") + zeros(314) + "01" + '\0' + "Mic" + '\0'},
      {"make 4.2 27ff", F::legacy27ff, danteProtocolCommandId(V::v4_2_1_3), mk42,
       hex("27ff015100013010" "1001" "0003" "014c" "014f") + zeros(314) + "01" + '\0' + "Mic" + '\0'},
      {"clear 4.4 2830", F::wrap2830, danteProtocolCommandId(V::v4_4_1_3), cl44,
       hex("28300114000134100000" "00000000000008002001" "0003" "000300000000") + zeros(248)},
      {"clear 4.4 27ff", F::legacy27ff, danteProtocolCommandId(V::v4_4_1_3), cl44,
       hex("27ff011200013410" "00000000000008002001" "0003" "000300000000") + zeros(248)},
      {"clear 4.2 2830", F::wrap2830, danteProtocolCommandId(V::v4_2_1_3), cl42,
       hex("2830014c000130100000" "1001" "0003") + zeros(318)},
      {"clear 4.2 27ff", F::legacy27ff, danteProtocolCommandId(V::v4_2_1_3), cl42,
       hex("27ff014a00013010" "1001" "0003") + zeros(318)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DanteSubscriptionClient::frame(c.framing, 1, c.command, c.body).toHex(), c.want.toHex()) << c.what;
  // The two offsets before the zero run point at the names in the 2830 datagram.
  const QByteArray d = DanteSubscriptionClient::frame(F::wrap2830, 1, hex("3410"), mk44);
  EXPECT_EQ(d.mid(0x114, 3), QByteArray("01\0", 3));
  EXPECT_EQ(d.mid(0x117, 4), QByteArray("Mic\0", 4));
  const QByteArray d42 = DanteSubscriptionClient::frame(F::wrap2830, 1, hex("3010"), mk42);
  EXPECT_EQ(d42.mid(0x14c, 3), QByteArray("01\0", 3));
  EXPECT_EQ(d42.mid(0x14f, 4), QByteArray("Mic\0", 4));
}

TEST(DanteArcWire, NamesAreCheckedBeforeAnythingIsSent) {
  ArcBench b;
  const struct {
    QString channel;
    QString device;
    const char* error;
  } cases[] = {
      {QStringLiteral("01"), QStringLiteral("B\u00fchne"), "txDevice must be printable ASCII"},
      {QStringLiteral("\u00e9"), QStringLiteral("B\u00fchne"), "txDevice must be printable ASCII"},
      {QStringLiteral("01"), QStringLiteral("   "), "txDevice must not be empty"},
      {QStringLiteral(""), QStringLiteral("Mic"), "txChannel must not be empty"},
      {QStringLiteral("a\tb"), QStringLiteral("Mic"), "txChannel must be printable ASCII"},
      {QStringLiteral("01"), QString(256, QLatin1Char('m')), "txDevice must be at most 255 characters"},
  };
  for (const auto& c : cases) {
    try {
      run(b.client.makeSubscription(1, b.at(), c.channel, c.device, DanteProtocolVersion::v4_4_1_3));
      ADD_FAILURE() << c.error;
    } catch (const DanteArgumentError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  EXPECT_THROW(run(b.client.makeSubscription(65536, b.at(), "01", "Mic", DanteProtocolVersion::v4_4_1_3)),
               DanteArgumentError);
  EXPECT_EQ(b.fake.log().size(), 0);
  EXPECT_EQ(b.client.sequence(), 1);
  // 255 bytes still go.
  const auto r = run(b.client.makeSubscription(1, b.at(), "01", QString(255, QLatin1Char('m')),
                                               DanteProtocolVersion::v4_4_1_3));
  EXPECT_EQ(r.replies.size(), 1);
}

TEST(DanteArcClient, MakesClearsAndReadsBackRealSubscriptions) {
  ArcBench b({QStringLiteral("127.0.120.2")}, {QStringLiteral("Amp")}, 40);
  const auto count = run(b.client.queryChannelCount(b.at()));
  EXPECT_EQ(count.request.toHex(), QByteArray("2830000c0001100000000000"));
  EXPECT_EQ(DanteSubscriptionClient::parseRxChannelCount(count.replies), 40);

  const auto make = run(b.client.makeSubscription(5, b.at(), " Out 1 ", "Mic-Rack", DanteProtocolVersion::v4_4_1_3));
  EXPECT_EQ(b.fake.unit(0).subscriptions.value(5), (ArcDeviceFake::Subscription{"Out 1", "Mic-Rack"}));
  const auto status = run(b.client.queryRxStatus(b.at()));
  EXPECT_EQ(b.fake.countOf(0, QStringLiteral("page")), 3);  // 40 channels: three pages of 16
  EXPECT_EQ(DanteSubscriptionClient::confidenceForMake(status, "Out 1", "Mic-Rack", make), DanteSubConfidence::verified);
  EXPECT_EQ(DanteSubscriptionClient::confidenceForMake(status, "Out 2", "Mic-Rack", make), DanteSubConfidence::replied);

  const auto clear = run(b.client.clearSubscription(5, b.at(), DanteProtocolVersion::v4_4_1_3));
  EXPECT_FALSE(b.fake.unit(0).subscriptions.contains(5));
  const auto after = run(b.client.queryRxStatus(b.at()));
  EXPECT_EQ(DanteSubscriptionClient::confidenceForClear("Out 1", "Mic-Rack", after, clear), DanteSubConfidence::verified);
  EXPECT_EQ(DanteSubscriptionClient::confidenceForClear("Out 1", "Mic-Rack", status, clear),
            DanteSubConfidence::mismatch);
  EXPECT_EQ(DanteSubscriptionClient::confidenceForClear(std::nullopt, std::nullopt, after, clear),
            DanteSubConfidence::replied);
}

TEST(DanteArcClient, FallsBackToTheOtherFramingAndKeepsIt) {
  ArcBench b({QStringLiteral("127.0.120.3")});
  b.fake.unit(0).onlyFraming = ArcDeviceFake::Framing::legacy27ff;
  const auto first = run(b.client.queryChannelCount(b.at()));
  ASSERT_EQ(b.fake.unit(0).requests.size(), 2);
  EXPECT_EQ(b.fake.unit(0).requests[0].bytes.toHex(), QByteArray("2830000c0001100000000000"));
  EXPECT_EQ(b.fake.unit(0).requests[1].bytes.toHex(), QByteArray("27ff000a000210000000"));
  EXPECT_EQ(first.framing, DanteArcFraming::legacy27ff);
  EXPECT_EQ(b.client.framing(), DanteArcFraming::legacy27ff);
  run(b.client.queryChannelCount(b.at()));
  EXPECT_EQ(b.fake.unit(0).requests.size(), 3);  // no silent wait any more
  EXPECT_EQ(run(b.client.probeFraming(b.at())), DanteArcFraming::legacy27ff);
}

TEST(DanteArcClient, SilenceGivesSentAfterBothFramingsAndKeepsTheFraming) {
  ArcBench b({QStringLiteral("127.0.120.4")});
  b.fake.faults(0).stalled = true;
  const auto make = run(b.client.makeSubscription(1, b.at(), "01", "Mic", DanteProtocolVersion::v4_2_1_3));
  EXPECT_TRUE(make.replies.isEmpty());
  EXPECT_EQ(make.framing, DanteArcFraming::wrap2830);  // the first result is returned
  EXPECT_EQ(b.client.framing(), DanteArcFraming::wrap2830);
  EXPECT_EQ(b.fake.unit(0).requests.size(), 2);
  EXPECT_EQ(b.fake.unit(0).requests[0].bytes.mid(6, 2), QByteArray("\x30\x10", 2));
  EXPECT_EQ(b.fake.unit(0).requests[1].bytes.mid(6, 2), QByteArray("\x30\x10", 2));
  EXPECT_EQ(DanteSubscriptionClient::confidenceForMake(std::nullopt, "01", "Mic", make), DanteSubConfidence::sent);
  EXPECT_EQ(DanteSubscriptionClient::confidenceForClear("01", "Mic", std::nullopt, make), DanteSubConfidence::sent);
  const auto status = run(b.client.queryRxStatus(b.at()));
  EXPECT_EQ(b.fake.countOf(0, QStringLiteral("page")), 2);  // one page, under both framings
  EXPECT_TRUE(status.replies.isEmpty());
  EXPECT_EQ(run(b.client.probeFraming(b.at())), std::nullopt);
}

TEST(DanteArcClient, SequenceNumbersWrap) {
  ArcBench b({QStringLiteral("127.0.120.5")});
  b.client.setSequence(65535);
  run(b.client.queryChannelCount(b.at()));
  run(b.client.queryChannelCount(b.at()));
  run(b.client.queryChannelCount(b.at()));
  ASSERT_EQ(b.fake.unit(0).requests.size(), 3);
  EXPECT_EQ(b.fake.unit(0).requests[0].bytes.mid(4, 2).toHex(), QByteArray("ffff"));
  EXPECT_EQ(b.fake.unit(0).requests[1].bytes.mid(4, 2).toHex(), QByteArray("0000"));
  EXPECT_EQ(b.fake.unit(0).requests[2].bytes.mid(4, 2).toHex(), QByteArray("0001"));
}

TEST(DanteArcClient, OnlyTheTargetsArcPortCountsAsAReply) {
  ArcBench b({QStringLiteral("127.0.120.6"), QStringLiteral("127.0.120.7")}, {"A", "B"});
  b.fake.unit(0).replyFromPort = 4441;
  b.fake.unit(1).replyFromAddress = QHostAddress(QStringLiteral("127.0.120.8"));
  EXPECT_TRUE(run(b.client.queryChannelCount(b.at(0))).replies.isEmpty());
  EXPECT_TRUE(run(b.client.queryChannelCount(b.at(1))).replies.isEmpty());
  EXPECT_EQ(b.fake.countOf(0, QStringLiteral("count")), 2);
  b.fake.unit(0).replyFromPort.reset();
  EXPECT_EQ(run(b.client.queryChannelCount(b.at(0))).replies.size(), 1);
}

TEST(DanteArcClient, OverlappingCallersEachReadOnlyTheirOwnReplies) {
  ArcBench b({QStringLiteral("127.0.120.9"), QStringLiteral("127.0.120.10")}, {"A", "B"}, 8);
  b.fake.unit(1).rxChannels = {QStringLiteral("Only-B")};
  // Started together: the client queues them, so neither hears the other's device.
  auto both = [&]() -> QCoro::Task<std::pair<DanteArcExchangeResult, DanteArcExchangeResult>> {
    auto ta = b.client.queryRxStatus(b.at(0));
    auto tb = b.client.queryRxStatus(b.at(1));
    DanteArcExchangeResult ra = co_await std::move(ta);
    DanteArcExchangeResult rb = co_await std::move(tb);
    co_return std::pair{ra, rb};
  };
  const auto [ra, rb] = run(both());
  EXPECT_FALSE(DanteSubscriptionClient::repliesContainAscii(ra.replies, "Only-B"));
  EXPECT_TRUE(DanteSubscriptionClient::repliesContainAscii(rb.replies, "Only-B"));
  EXPECT_TRUE(DanteSubscriptionClient::repliesContainAscii(ra.replies, "A In 8"));
  EXPECT_EQ(DanteSubscriptionClient::parseRxChannelCount(rb.replies), 1);
}

TEST(DanteArcClient, ASlowReplyInsideTheWindowCountsAndTheWindowRunsFull) {
  ArcBench b({QStringLiteral("127.0.120.11")});
  b.fake.faults(0).delay = std::chrono::milliseconds(25);
  QElapsedTimer clock;
  clock.start();
  const auto r = run(b.client.queryChannelCount(b.at()));
  EXPECT_GE(clock.elapsed(), dante_test::shortTimings().countWait.count());
  EXPECT_EQ(r.replies.size(), 1);
  EXPECT_EQ(b.fake.unit(0).requests.size(), 1);
}

TEST(DanteArcClient, CountParsingAndNameSearch) {
  using F = ArcDeviceFake::Framing;
  EXPECT_EQ(DanteSubscriptionClient::parseRxChannelCount({ArcDeviceFake::countReply(F::wrap2830, 1, 0),
                                                          ArcDeviceFake::countReply(F::legacy27ff, 1, 129),
                                                          QByteArray("\x28\x30\x00\x0c\x00\x01\x10\x00", 8),
                                                          "garbage", ArcDeviceFake::countReply(F::legacy27ff, 1, 100)}),
            100);
  EXPECT_EQ(DanteSubscriptionClient::parseRxChannelCount({ArcDeviceFake::countReply(F::wrap2830, 1, 128)}), 128);
  EXPECT_EQ(DanteSubscriptionClient::parseRxChannelCount({}), std::nullopt);
  const QList<QByteArray> r{QByteArray("\x01MIC-RACK\x00x\x00", 12)};
  EXPECT_TRUE(DanteSubscriptionClient::repliesContainAscii(r, " mic-rack "));
  EXPECT_TRUE(DanteSubscriptionClient::repliesContainAscii(r, "x"));  // by the byte search
  EXPECT_TRUE(DanteSubscriptionClient::repliesContainAscii(r, "c-r"));
  EXPECT_FALSE(DanteSubscriptionClient::repliesContainAscii(r, " "));
  EXPECT_FALSE(DanteSubscriptionClient::repliesContainAscii(r, "rack2"));
  DanteArcExchangeResult x{QByteArray(50, '\x01'), {QByteArray("\xab", 1), "cd"}, DanteArcFraming::wrap2830};
  EXPECT_EQ(x.debugHex(), QString(QByteArray(48, '\x01').toHex()) + QStringLiteral("\u2026 \u2192 ab (+1)"));
  x.replies.clear();
  x.request = "\x02";
  EXPECT_EQ(x.debugHex(), QStringLiteral("02 \u2192 no reply"));
}

TEST(DanteArcClient, ClosedClientRefusesEveryExchange) {
  ArcBench b({QStringLiteral("127.0.120.12")});
  run(b.client.close());
  try {
    run(b.client.makeSubscription(1, b.at(), "01", "Mic", DanteProtocolVersion::v4_4_1_3));
    ADD_FAILURE();
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("DanteSubscriptionClient is closed"));
  }
  EXPECT_THROW(run(b.client.queryRxStatus(b.at())), RemoteError);
  EXPECT_EQ(b.fake.log().size(), 0);
}

TEST(DanteArcClient, AReplyFloodIsCappedPerWindowAndTheLoopKeepsTurning) {
  using namespace std::chrono_literals;
  // Datagrams from the device's own address and port, far more than a window
  // keeps: small ones meet the count cap, large ones the byte cap.
  const struct {
    const char* what;
    const char* address;
    int count;
    int size;
  } rows[] = {
      {"many small", "127.0.120.13", 40000, 1400},
      {"fewer large", "127.0.120.14", 8000, 8000},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    test::ArcReplyFlood flood(QHostAddress(QString::fromLatin1(r.address)), r.count, r.size);
    ASSERT_TRUE(flood.start());
    DanteSubscriptionClient client;
    client.setTimings({300ms, 300ms, 300ms});
    // A timer of the same loop: the gaps between its ticks show how long
    // the loop was kept busy.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      longestGap = std::max(longestGap, sinceTick.restart());
    });
    sinceTick.start();
    ticker.start(5);
    QElapsedTimer clock;
    clock.start();
    const DanteArcExchangeResult res = run(client.queryChannelCount(QHostAddress(QString::fromLatin1(r.address))));
    const qint64 took = clock.elapsed();
    ticker.stop();
    flood.stop();
    qsizetype bytes = 0;
    for (const QByteArray& d : res.replies) bytes += d.size();
    EXPECT_GT(flood.sent(), kDanteMaxRepliesPerExchange);
    EXPECT_FALSE(res.replies.isEmpty());
    EXPECT_LE(res.replies.size(), kDanteMaxRepliesPerExchange);
    EXPECT_LE(bytes, kDanteMaxReplyBytesPerExchange);
    EXPECT_LT(longestGap, 150);
    EXPECT_LT(took, 1500);
  }
}

}  // namespace subscription_client_test
