// The shared end of the one-shot TCP and Telnet sends.
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/oneshot_close.h"
#include "common/socket_support.h"
#include "support/test_support.h"

using namespace brelo;

namespace oneshot_close_test {

TEST(FinishOneshot, LogsTheFailureClosesAndHandsItBack) {
  struct Row {
    const char* name;
    bool connect;
    QString failure;
  };
  const Row rows[] = {
      {"connected, sent", true, QString()},
      {"connected, write failed", true, QStringLiteral("write refused")},
      {"never connected", false, QStringLiteral("Connection refused")},
  };
  for (const Row& row : rows) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost)) << row.name;
    QTcpSocket socket;
    if (row.connect) {
      QString error;
      const QHostAddress target = QHostAddress::LocalHost;
      ASSERT_TRUE(test::run(net::connectWithin(&socket, target, server.serverPort(), std::chrono::seconds(5), &error)))
          << row.name << error.toStdString();
    }
    const QString prefix = QStringLiteral("oneshot ") + QString::fromLatin1(row.name);
    DebugLog::clearRecent();
    const std::optional<QString> result =
        test::run(net::finishOneshot(&socket, prefix, row.failure, std::chrono::seconds(5)));
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState) << row.name;
    EXPECT_TRUE(DebugLog::contains(prefix + QStringLiteral(": Socket closed"))) << row.name;
    if (row.failure.isEmpty()) {
      EXPECT_FALSE(result.has_value()) << row.name;
      EXPECT_FALSE(DebugLog::contains(prefix + QStringLiteral(" error: "))) << row.name;
    } else {
      EXPECT_EQ(result, row.failure) << row.name;
      EXPECT_TRUE(DebugLog::contains(prefix + QStringLiteral(" error: ") + row.failure)) << row.name;
      EXPECT_TRUE(DebugLog::contains(prefix + QStringLiteral(" stackTrace: (none)"))) << row.name;
    }
  }
}

}  // namespace oneshot_close_test
