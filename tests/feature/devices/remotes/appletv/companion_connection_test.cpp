// The companion framing over a loopback socket: frames cut and joined across
// chunks, the size limit (and the socket outliving the read signal that
// brought a frame over it), unknown types, and the encrypted layer's
// lengths, nonces and recovery from a bad frame.
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "feature/devices/remotes/appletv/companion_connection.h"
#include "feature/devices/remotes/appletv/companion_crypto.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "support/test_support.h"

namespace brelo::test {
namespace companion_connection_test {

namespace companion_connection_test {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

QString errorText(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const RemoteError& r) {
    return r.message();
  } catch (const std::exception& x) {
    return QString::fromUtf8(x.what());
  }
  return {};
}

class CompanionLink : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.114.1")), 0));
    connection = std::make_unique<CompanionConnection>(QStringLiteral("127.0.114.1"), server.serverPort());
    QObject::connect(connection.get(), &CompanionConnection::frameReceived,
                     [this](const CompanionFrame& f) { frames.append(f); });
    QObject::connect(connection.get(), &CompanionConnection::frameError,
                     [this](std::exception_ptr e) { errors.append(errorText(e)); });
    run(connection->connect());
    ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
    peer = server.nextPendingConnection();
  }
  QByteArray received(qsizetype n) {
    waitUntil([&] { return peer->bytesAvailable() >= n; });
    return peer->read(n);
  }
  QTcpServer server;
  std::unique_ptr<CompanionConnection> connection;
  QTcpSocket* peer = nullptr;
  QList<CompanionFrame> frames;
  QStringList errors;
};

TEST_F(CompanionLink, FramesSplitOverChunksArriveOnceAndTwoInOneChunkInOrder) {
  peer->write(hex("0800"));
  peer->flush();
  QTest::qWait(0);
  peer->write(hex("0003616263" "0200000178"));
  ASSERT_TRUE(waitUntil([&] { return frames.size() == 2; }));
  EXPECT_EQ(frames[0].type, CompanionFrameType::eOpack);
  EXPECT_EQ(frames[0].payload, QByteArray("abc"));
  // Type 2 has no member.
  EXPECT_EQ(frames[1].type, CompanionFrameType::unknown);
  EXPECT_EQ(frames[1].payload, QByteArray("x"));
}

TEST_F(CompanionLink, TheLargestFrameIsAwaitedAndOneByteMoreEndsTheConnection) {
  peer->write(hex("08100000") + QByteArray(1000, 'a'));
  QTest::qWait(50);
  EXPECT_TRUE(frames.isEmpty());
  EXPECT_TRUE(errors.isEmpty());
  peer->write(QByteArray(1048576 - 1000, 'a'));
  ASSERT_TRUE(waitUntil([&] { return frames.size() == 1; }, std::chrono::seconds(10)));
  EXPECT_EQ(frames[0].payload.size(), 1048576);
  peer->write(hex("08100001"));
  ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
  EXPECT_EQ(errors[0], QStringLiteral("Companion frame too large (1048577 > 1048576)"));
  EXPECT_FALSE(connection->isConnected());
  EXPECT_EQ(errorText([&] {
              try {
                connection->send(CompanionFrameType::eOpack, "x");
              } catch (...) {
                return std::current_exception();
              }
              return std::exception_ptr();
            }()),
            QStringLiteral("Companion socket not connected"));
}

// A frame over the limit arrives in the socket's own read signal; the
// socket must outlive that signal (Qt's socket code goes on using itself
// after the slots return), so it may only go once control is back in the
// event loop.
TEST(CompanionLinkTeardown, AFrameOverTheLimitLetsTheSocketGoOnlyAfterItsOwnSignal) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.114.1")), 0));
  CompanionConnection connection(QStringLiteral("127.0.114.1"), server.serverPort());
  bool inReadSignal = false;
  bool destroyedInReadSignal = false;
  bool destroyed = false;
  connection.connector = [&](QString host, int port) -> QCoro::Task<std::unique_ptr<QTcpSocket>> {
    std::unique_ptr<QTcpSocket> socket = co_await defaultCompanionConnect(host, port);
    QTcpSocket* raw = socket.get();
    // Connected before the connection's own reader, so it runs first in
    // every read signal; the flag drops once the event loop has it back.
    QObject::connect(raw, &QIODevice::readyRead, raw, [&] {
      inReadSignal = true;
      QTimer::singleShot(0, [&] { inReadSignal = false; });
    });
    QObject::connect(raw, &QObject::destroyed, [&] {
      destroyed = true;
      destroyedInReadSignal = inReadSignal;
    });
    co_return std::move(socket);
  };
  QStringList errors;
  QObject::connect(&connection, &CompanionConnection::frameError,
                   [&](std::exception_ptr e) { errors.append(errorText(e)); });
  run(connection.connect());
  ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
  QTcpSocket* peer = server.nextPendingConnection();
  peer->write(hex("08ffffff") + QByteArray(16, 'x'));
  ASSERT_TRUE(waitUntil([&] { return destroyed; }));
  EXPECT_FALSE(destroyedInReadSignal);
  EXPECT_EQ(errors.value(0), QStringLiteral("Companion frame too large (16777215 > 1048576)"));
  EXPECT_FALSE(connection.isConnected());
}

TEST_F(CompanionLink, EncryptedFramesCountTheTagUseCounterNoncesAndSurviveABadFrame) {
  const QByteArray out(32, '\x01'), in(32, '\x02');
  connection->enableEncryption(out, in);
  connection->send(CompanionFrameType::eOpack, {});
  EXPECT_EQ(received(4), hex("08000000"));
  connection->send(CompanionFrameType::eOpack, QByteArray(10, 'p'));
  const QByteArray first = received(30);
  EXPECT_EQ(first.left(4), hex("0800001a"));
  EXPECT_EQ(chachaPolyOpen(out, QByteArray(12, '\0'), first.left(4), first.mid(4)), QByteArray(10, 'p'));
  connection->send(CompanionFrameType::eOpack, "q");
  const QByteArray second = received(21);
  EXPECT_EQ(chachaPolyOpen(out, hex("010000000000000000000000"), second.left(4), second.mid(4)), QByteArray("q"));

  // 15 bytes cannot hold a tag: an error, no nonce used, the next frame decrypts.
  peer->write(hex("0800000f") + QByteArray(15, 'z'));
  const QByteArray header = hex("08000013");
  peer->write(header + chachaPolySeal(in, QByteArray(12, '\0'), header, "abc"));
  ASSERT_TRUE(waitUntil([&] { return frames.size() == 1; }));
  EXPECT_EQ(errors, QStringList{QStringLiteral("Ciphertext too short for Poly1305 tag")});
  EXPECT_EQ(frames[0].payload, QByteArray("abc"));
  // A forged frame uses up its nonce; the one after it still decrypts.
  QByteArray forged = chachaPolySeal(in, hex("010000000000000000000000"), header, "xyz");
  forged[0] = char(forged[0] ^ 1);
  peer->write(header + forged);
  peer->write(header + chachaPolySeal(in, hex("020000000000000000000000"), header, "def"));
  ASSERT_TRUE(waitUntil([&] { return frames.size() == 2; }));
  EXPECT_EQ(errors.size(), 2);
  EXPECT_EQ(frames[1].payload, QByteArray("def"));
}

TEST_F(CompanionLink, APeerCloseIsReportedOnceAndTheConnectionOpensAgain) {
  peer->close();
  ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
  QTest::qWait(20);
  EXPECT_EQ(errors, QStringList{QStringLiteral("Companion socket closed")});
  EXPECT_FALSE(connection->isConnected());
  run(connection->connect());
  EXPECT_TRUE(connection->isConnected());
  // close() is quiet and the connection stays reusable.
  connection->close();
  QTest::qWait(20);
  EXPECT_EQ(errors.size(), 1);
  run(connection->connect());
  EXPECT_TRUE(connection->isConnected());
}

TEST(CompanionConnect, ARefusedPortIsASocketError) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress(QStringLiteral("127.0.114.2")), 0));
  const quint16 port = probe.serverPort();
  probe.close();
  CompanionConnection c(QStringLiteral("127.0.114.2"), port);
  try {
    run(c.connect());
    FAIL() << "connected";
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.kind(), RemoteErrorKind::socket);
  }
}

}  // namespace companion_connection_test
using namespace companion_connection_test;
}  // namespace companion_connection_test
}  // namespace brelo::test
