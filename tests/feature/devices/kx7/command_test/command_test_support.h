#pragma once
// A test runner over a form that the test sets directly, with short waits,
// collecting the message bars and the changes it makes to the form.
#include <memory>

#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "feature/devices/kx7/commands/command_test_runner.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"
#include "support/test_support.h"

namespace brelo::kx7::command_test_support {

using namespace std::chrono_literals;

inline const QString kLoopback = QStringLiteral("127.0.0.1");

inline PersistentSocketTimings shortSocketTimings() {
  PersistentSocketTimings t;
  t.connectTimeout = 2000ms;
  t.handshakeCap = 600ms;
  t.pollPeriod = 10ms;
  t.negotiationQuiet = 60ms;
  t.readyTimeout = 400ms;
  t.closeTimeout = 500ms;
  return t;
}

inline quint16 refusedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  const quint16 port = server.serverPort();
  server.close();
  return port;
}

inline LayoutCommandPtr formCommand(Protocol protocol, const QString& payload, std::optional<qint64> port,
                                    std::optional<ConnectionStrategy> strategy = std::nullopt) {
  LayoutCommand::CustomArgs a;
  a.id = QStringLiteral("edited");
  a.name = QStringLiteral("Edited");
  a.protocol = protocol;
  a.payload = payload;
  a.target = kLoopback;
  a.port = port;
  a.connectionStrategy = strategy;
  return LayoutCommand::custom(a);
}

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetProcessWide();
    PersistentConnectionTimings pool;
    pool.connectTimeout = 2000ms;
    pool.pollPeriod = 10ms;
    pool.settleCap = 300ms;
    pool.settleQuiet = 40ms;
    pool.defaultReadyTimeout = 300ms;
    ConnectionManager::instance().setTimings(pool);
    TelnetConnectionManager::instance().setTimings(pool);
    DebugLog::clearRecent();
  }
  void TearDown() override {
    runner.reset();
    test::resetProcessWide();
  }

  CommandTestRunner& make(CommandTestEnvironment env = {}) {
    env.currentCommand = [this] { return form; };
    env.showMessage = [this](const QString& text) { bars.append(text); };
    env.applyToForm = [this](const TcpFormPatch& patch) {
      patches.append(patch);
      if (form) form = applyTcpFormPatch(*form, patch);
    };
    env.socketTimings = shortSocketTimings();
    runner = std::make_unique<CommandTestRunner>(std::move(env));
    return *runner;
  }

  bool logged(const QString& part) const {
    for (const QString& line : runner->messages())
      if (line.contains(part)) return true;
    return false;
  }
  // Waits for a log line holding `part`.
  bool waitLogged(const QString& part, std::chrono::milliseconds timeout = 5s) {
    return brelo::test::waitUntil([&] { return logged(part); }, timeout);
  }

  LayoutCommandPtr form;
  QStringList bars;
  QList<TcpFormPatch> patches;
  std::unique_ptr<CommandTestRunner> runner;
};

}  // namespace brelo::kx7::command_test_support
