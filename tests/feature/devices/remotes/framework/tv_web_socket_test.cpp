// The TV WebSocket client against a loopback TLS TV: pinned on first use,
// trusted again, refused after the TV's certificate changed, and a stalled
// handshake ended by the connect limit, and the pings that end a channel
// once the TV falls silent, within the limit of its last pong.
#include <chrono>
#include <memory>
#include <optional>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QWebSocket>

#include <gtest/gtest.h>

#include "fakes/tv_web_socket_fake.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/transport/dead_peer.h"
#include "feature/devices/remotes/transport/insecure_web_socket.h"
#include "feature/devices/remotes/transport/web_socket_tv_client.h"
#include "support/last_byte_clock.h"
#include "support/test_support.h"

namespace brelo {
namespace tv_web_socket_test {

namespace {

using namespace std::chrono_literals;

const QHostAddress kTvAddress(QStringLiteral("127.0.40.3"));

QCoro::Task<std::optional<RemoteError>> openError(QWebSocket* socket, std::chrono::milliseconds wait) {
  try {
    co_await InsecureWebSocket::waitOpen(socket, wait);
  } catch (const RemoteError& e) {
    co_return e;
  }
  co_return std::nullopt;
}

// A TV record whose pin the client's report writes, as the remote hub does.
struct TvBench {
  test::TvWebSocketFake tv;
  DeviceItem record;
  int reports = 0;

  TvBench() {
    tv.setScript([](const QString& frame) { return QStringList{QStringLiteral("echo:") + frame}; });
  }
  bool listen() { return tv.listen(kTvAddress); }

  std::unique_ptr<QWebSocket> open(std::chrono::milliseconds limit = InsecureWebSocket::kConnectTimeout,
                                   std::chrono::milliseconds deadPeer = 0ms) {
    TvTlsClient client = InsecureWebSocket::createPermissiveClient(
        [this](const QString& fp) {
          ++reports;
          RemotePairStore::writeTlsCertFp(record, fp);
        },
        RemotePairStore::readTlsCertFp(record));
    client.connectTimeout = limit;
    client.deadPeerTimeout = deadPeer;
    return std::unique_ptr<QWebSocket>(InsecureWebSocket::connect(tv.url(QStringLiteral("/api/v2")), client));
  }
};

TEST(TvWebSocket, PinsOnFirstUseThenTrustsTheSameCertificateWithoutReportingIt) {
  TvBench bench;
  ASSERT_TRUE(bench.listen());
  EXPECT_EQ(InsecureWebSocket::createPermissiveClient({}, std::nullopt).connectTimeout, 12s);

  auto first = bench.open();
  EXPECT_FALSE(test::run(openError(first.get(), 5s)));
  EXPECT_EQ(bench.reports, 1);
  EXPECT_EQ(RemotePairStore::readTlsCertFp(bench.record), bench.tv.fingerprint());
  QSignalSpy replies(first.get(), &QWebSocket::textMessageReceived);
  first->sendTextMessage(QStringLiteral("{\"method\":\"ms.remote.control\"}"));
  ASSERT_TRUE(replies.wait(5000));
  EXPECT_EQ(replies.first().first().toString(), QStringLiteral("echo:{\"method\":\"ms.remote.control\"}"));
  EXPECT_EQ(bench.tv.frames(), QStringList({QStringLiteral("{\"method\":\"ms.remote.control\"}")}));

  auto again = bench.open();
  EXPECT_FALSE(test::run(openError(again.get(), 5s)));
  EXPECT_EQ(bench.reports, 1);
  EXPECT_EQ(bench.tv.connectionCount(), 2);
}

TEST(TvWebSocket, ACertificateThatChangedIsRefusedWithTheRePairText) {
  TvBench bench;
  ASSERT_TRUE(bench.listen());
  auto first = bench.open();
  ASSERT_FALSE(test::run(openError(first.get(), 5s)));
  const QString pin = RemotePairStore::readTlsCertFp(bench.record).value_or(QString());
  first->close();

  bench.tv.regenerateCertificate();
  auto changed = bench.open();
  const std::optional<RemoteError> error = test::run(openError(changed.get(), 5s));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), RemoteErrorKind::peer);
  EXPECT_TRUE(InsecureWebSocket::refusedCertificate(changed.get()));
  EXPECT_EQ(friendlyRemoteError(*error, QStringLiteral("Samsung TV")),
            QString::fromLatin1(InsecureWebSocket::kCertificateChangedText));
  // A changed certificate is not the TV revoking the pairing: the token stays.
  EXPECT_FALSE(looksLikePairingAuthFailure(*error));
  EXPECT_EQ(bench.reports, 1);
  EXPECT_EQ(RemotePairStore::readTlsCertFp(bench.record), pin);
  EXPECT_EQ(bench.tv.connectionCount(), 1);

  // Re-pairing drops the pin, so the new certificate is trusted and pinned.
  RemotePairStore::clearTlsCertFp(bench.record);
  auto repaired = bench.open();
  EXPECT_FALSE(test::run(openError(repaired.get(), 5s)));
  EXPECT_EQ(RemotePairStore::readTlsCertFp(bench.record), bench.tv.fingerprint());
}

TEST(TvWebSocket, TheConnectLimitEndsAStalledHandshake) {
  TvBench bench;
  ASSERT_TRUE(bench.listen());
  bench.tv.setStalled(true);
  QElapsedTimer clock;
  clock.start();
  auto stalled = bench.open(300ms);
  const std::optional<RemoteError> error = test::run(openError(stalled.get(), 10s));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), RemoteErrorKind::timeout);
  EXPECT_GE(clock.elapsed(), 300);
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_NE(stalled->state(), QAbstractSocket::ConnectedState);
  EXPECT_EQ(bench.reports, 0);
  EXPECT_EQ(friendlyRemoteError(*error, QStringLiteral("LG TV")),
            QStringLiteral("Timed out waiting for approval on the LG TV. Keep the TV on, watch for the Allow / Accept "
                           "prompt, then try again."));
}

TEST(TvWebSocket, ANetworkFailureIsASocketErrorAndNeverADenial) {
  // Nothing listens on this address and port.
  TvTlsClient client = InsecureWebSocket::createPermissiveClient({}, std::nullopt);
  std::unique_ptr<QWebSocket> socket(InsecureWebSocket::connect(QUrl(QStringLiteral("wss://127.0.40.4:8002/")), client));
  const std::optional<RemoteError> error = test::run(openError(socket.get(), 5s));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), RemoteErrorKind::socket);
  EXPECT_FALSE(looksLikePairingAuthFailure(*error));
  EXPECT_EQ(friendlyRemoteError(*error, QStringLiteral("Samsung TV")),
            QStringLiteral("Cannot reach Samsung TV at this IP. Check Wi\u2011Fi / subnet and that the TV is on."));
}

TEST(TvWebSocket, AnOpenChannelPingsAndAbortsOnceTheTvFallsSilent) {
  TvBench bench;
  ASSERT_TRUE(bench.listen());
  auto socket = bench.open(InsecureWebSocket::kConnectTimeout, 400ms);
  ASSERT_FALSE(test::run(openError(socket.get(), 5s)));
  // A live TV answers every ping, so the channel outlives several limits.
  QSignalSpy pongs(socket.get(), &QWebSocket::pong);
  ASSERT_TRUE(test::waitUntil([&] { return pongs.count() >= 4; }));
  EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
  EXPECT_FALSE(InsecureWebSocket::peerWentSilent(socket.get()));

  QSignalSpy closed(socket.get(), &QWebSocket::disconnected);
  QElapsedTimer clock;
  clock.start();
  bench.tv.goSilent();
  ASSERT_TRUE(test::waitUntil([&] { return closed.count() > 0; }));
  // The silence counts from the last pong, at most a third of the limit
  // before: the precise timers never cut it shorter than that.
  EXPECT_GE(clock.elapsed(), silenceLimitFor(400ms).count() - 400 / 3);
  EXPECT_LT(clock.elapsed(), 400 + 300);
  EXPECT_TRUE(InsecureWebSocket::peerWentSilent(socket.get()));
  EXPECT_NE(socket->state(), QAbstractSocket::ConnectedState);
}

// The stated bound: a TV silent for 10 s shows as lost, and no live TV is
// dropped after less than nine tenths of it (the silence the channel waits).
TEST(TvWebSocket, TheDefaultDeadPeerBoundIsTenSecondsAndNoSilenceUnderNineEndsALink) {
  using namespace std::chrono_literals;
  EXPECT_EQ(kDeadPeerNotice, 10s);
  EXPECT_EQ(WebSocketTvClient::kDeadPeerTimeout, 10s);
  EXPECT_GE(silenceLimitFor(WebSocketTvClient::kDeadPeerTimeout), 9s);
  EXPECT_LT(silenceLimitFor(WebSocketTvClient::kDeadPeerTimeout), WebSocketTvClient::kDeadPeerTimeout);
}

// The TV falls silent for good right after a pong, the worst moment: the
// channel still closes within the limit of that pong, not just after it.
TEST(TvWebSocket, ATvSilentRightAfterAPongIsClosedWithinTheLimitOfIt) {
  constexpr std::chrono::milliseconds limit = 1000ms;
  test::LastByteClock clock;
  TvBench bench;
  ASSERT_TRUE(bench.listen());
  auto socket = bench.open(InsecureWebSocket::kConnectTimeout, limit);
  ASSERT_FALSE(test::run(openError(socket.get(), 5s)));
  QObject::connect(socket.get(), &QWebSocket::pong, socket.get(), [&] { clock.heard(); });
  QObject::connect(socket.get(), &QWebSocket::disconnected, socket.get(), [&] { clock.down(); });
  clock.arm([&] { bench.tv.hang(); });
  ASSERT_TRUE(test::waitUntil([&] { return clock.isDown(); }));
  EXPECT_TRUE(clock.hung());
  EXPECT_LT(clock.noticeAfter(), limit)
      << "noticed " << clock.noticeAfter().count() / 1e6 << " ms after the last byte";
  EXPECT_TRUE(InsecureWebSocket::peerWentSilent(socket.get()));
}

}  // namespace
}  // namespace tv_web_socket_test
}  // namespace brelo
