#pragma once
// Shared set-up of the persistent-connection tests: both pools emptied and
// run with short waits, and a loopback port that refuses connections.
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"
#include "support/test_support.h"

namespace brelo::kx7::test_support {

using namespace std::chrono_literals;

inline PersistentConnectionTimings shortTimings() {
  PersistentConnectionTimings t;
  t.connectTimeout = 2000ms;
  t.pollPeriod = 10ms;
  t.settleCap = 600ms;
  t.settleQuiet = 60ms;
  t.defaultReadyTimeout = 600ms;
  return t;
}

inline quint16 refusedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  const quint16 port = server.serverPort();
  server.close();
  return port;
}

inline const QString kLoopback = QStringLiteral("127.0.0.1");

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetProcessWide();
    ConnectionManager::instance().setTimings(shortTimings());
    TelnetConnectionManager::instance().setTimings(shortTimings());
  }
  void TearDown() override { test::resetProcessWide(); }
  ConnectionManager& tcp() { return ConnectionManager::instance(); }
  TelnetConnectionManager& telnet() { return TelnetConnectionManager::instance(); }
};

}  // namespace brelo::kx7::test_support
