#pragma once
// What the tests that drive the app's MCP server with the official SDK
// client (tests/mcp_client) share: finding node and the installed client,
// and starting the app with MCP on a free loopback port and known
// credentials. Failures are reported through gtest and answer none.
#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/mcp/mcp_listen_settings.h"
#include "feature/mcp/mcp_starter_io.h"
#include "startup/startup_sequence.h"
#include "support/test_support.h"

namespace brelo::test {

struct McpSdkSession {
  QString node;
  QDir clientDir;
  int port = 0;
  QString url() const { return QStringLiteral("http://127.0.0.1:%1/mcp").arg(port); }
};

// Starts the app (start-up sequence, no media engine) with MCP listening on
// 127.0.0.1 and the given Basic credentials.
inline std::optional<McpSdkSession> startAppForMcpSdkClient(const QString& user, const QString& password) {
  McpSdkSession s;
  s.node = QStandardPaths::findExecutable(QStringLiteral("node"));
  if (s.node.isEmpty()) {
    ADD_FAILURE() << "node is not on PATH";
    return std::nullopt;
  }
  s.clientDir = QDir(checkoutAssets() + QStringLiteral("/../tests/mcp_client"));
  if (!QFileInfo::exists(s.clientDir.filePath(QStringLiteral("node_modules/@modelcontextprotocol/sdk/package.json")))) {
    ADD_FAILURE() << "the SDK is not installed; run BRELO_WITH_TEST_PACKAGES=1 scripts/setup";
    return std::nullopt;
  }
  {
    QTcpServer probe;
    if (probe.listen(QHostAddress::LocalHost, 0)) s.port = probe.serverPort();
  }
  if (s.port <= 0) {
    ADD_FAILURE() << "no free loopback port";
    return std::nullopt;
  }
  run(DeviceData::initDatabase());
  run(AppData::set(QStringLiteral("mcp_enabled"), QStringLiteral("true")));
  run(McpListenSettings::savePort(s.port));
  run(McpListenSettings::saveBindHosts({QStringLiteral("127.0.0.1")}));
  run(McpListenSettings::saveCredentials(user, password));
  DeviceData::resetForTests();
  StartupOptions options;
  options.initMediaEngine = [] {};
  run(StartupSequence::run(options));
  if (mcp_starter_io::listeningPort() != std::optional<int>(s.port)) {
    ADD_FAILURE() << "the MCP server is not listening on " << s.port;
    return std::nullopt;
  }
  return s;
}

}  // namespace brelo::test
