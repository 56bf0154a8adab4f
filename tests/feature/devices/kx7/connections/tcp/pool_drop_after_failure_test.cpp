// A failed write drops the pooled connection of the socket that failed and
// never a newer connection to the same target opened while the write waited.
#include <memory>

#include <QPointer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx7/connections/persistent_connection_pool.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace pool_drop_after_failure_test {

namespace {

using test::TcpLineFake;

// The pool's own open/store/drop steps, driven one at a time.
class StepPool : public PersistentConnectionPool {
 public:
  StepPool() = default;
  QString logName() const override { return QStringLiteral("StepPool "); }

  QTcpSocket* open(const QString& host, int port) {
    QString error;
    return brelo::test::run(openSocket(host, port, &error));
  }
  QTcpSocket* pool(const QString& host, int port, QTcpSocket* socket) {
    return store(makeEntry(host, port, socket, false));
  }
  QTcpSocket* pooledSocket(const QString& host, int port) {
    const Entry* e = find(host, port);
    return e ? e->socket.data() : nullptr;
  }
  using PersistentConnectionPool::dropAfterFailure;
};

TEST(PoolDropAfterFailure, OnlyTheFailedSocketsConnectionGoes) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  const QString host = QStringLiteral("127.0.0.1");
  const int port = fake.port();
  StepPool pool;

  // The first connection is the one whose write failed: by the time the
  // failure is handled, a racing send has dropped it and pooled a newer one.
  QTcpSocket* failed = pool.open(host, port);
  ASSERT_NE(failed, nullptr);
  ASSERT_EQ(pool.pool(host, port, failed), failed);
  pool.closeConnection(host, port);
  QTcpSocket* newer = pool.open(host, port);
  ASSERT_NE(newer, nullptr);
  ASSERT_EQ(pool.pool(host, port, newer), newer);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fake.connectionCount() == 2; }));

  // Still alive, as the socket of a write in flight is.
  std::unique_ptr<QTcpSocket> other(pool.open(host, port));
  ASSERT_NE(other, nullptr);
  pool.dropAfterFailure(host, port, QPointer<QTcpSocket>(other.get()));
  EXPECT_TRUE(pool.hasConnection(host, port));
  EXPECT_EQ(pool.pooledSocket(host, port), newer);

  pool.dropAfterFailure(host, port, QPointer<QTcpSocket>());  // a socket already gone
  EXPECT_EQ(pool.pooledSocket(host, port), newer);

  pool.dropAfterFailure(host, port, QPointer<QTcpSocket>(newer));
  EXPECT_FALSE(pool.hasConnection(host, port));
  pool.dispose();
}

}  // namespace
}  // namespace pool_drop_after_failure_test
}  // namespace brelo::kx7
