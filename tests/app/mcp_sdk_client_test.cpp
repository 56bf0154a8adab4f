// The official MCP TypeScript SDK client (tests/mcp_client, installed by
// scripts/setup for the tests) against the server the app starts: it checks
// every answer against the protocol's schemas, which hand-written requests
// cannot.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

#include "mcp_sdk_session.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/mcp/mcp_listen_settings.h"
#include "feature/mcp/mcp_starter_io.h"
#include "startup/startup_sequence.h"
#include "support/test_support.h"

namespace brelo::test {
namespace mcp_sdk_client_test {

namespace {

constexpr auto kUser = "sdk-user";
// A colon in the password: Basic credentials split at the first one only.
constexpr auto kPassword = "sdk test:pass";

class McpSdkClient : public ::testing::Test {
 protected:
  void SetUp() override { DeviceData::resetForTests(); }
  void TearDown() override {
    run(mcp_starter_io::stop());
    DeviceData::resetForTests();
  }
  TempAppDirs m_dirs;
};

TEST_F(McpSdkClient, InitializesListsAndCallsOverStreamableHttp) {
  const std::optional<McpSdkSession> session =
      startAppForMcpSdkClient(QString::fromLatin1(kUser), QString::fromLatin1(kPassword));
  ASSERT_TRUE(session);
  const QString node = session->node;
  const QDir clientDir = session->clientDir;
  const int port = session->port;

  QProcess client;
  client.setWorkingDirectory(clientDir.absolutePath());
  client.start(node, {clientDir.filePath(QStringLiteral("client.mjs")), QStringLiteral("http://127.0.0.1:%1/mcp").arg(port),
                      QString::fromLatin1(kUser), QString::fromLatin1(kPassword)});
  ASSERT_TRUE(client.waitForStarted(10000)) << client.errorString().toStdString();
  // The server answers on this thread, so the loop spins while the client runs.
  const bool finished = waitUntil([&] { return client.state() == QProcess::NotRunning; }, std::chrono::seconds(60));
  if (!finished) {
    client.kill();
    client.waitForFinished(5000);
  }
  const QByteArray out = client.readAllStandardOutput();
  const QByteArray err = client.readAllStandardError();
  ASSERT_TRUE(finished) << "the client did not finish\n" << out.toStdString() << err.toStdString();
  EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(client.exitCode(), 0) << out.toStdString() << err.toStdString();
  EXPECT_TRUE(out.contains("\"ok\":true")) << out.toStdString();

  // Wrong credentials fail the same client at initialize.
  QProcess refused;
  refused.setWorkingDirectory(clientDir.absolutePath());
  refused.start(node, {clientDir.filePath(QStringLiteral("client.mjs")), QStringLiteral("http://127.0.0.1:%1/mcp").arg(port),
                       QString::fromLatin1(kUser), QStringLiteral("wrong")});
  ASSERT_TRUE(refused.waitForStarted(10000));
  ASSERT_TRUE(waitUntil([&] { return refused.state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
  EXPECT_EQ(refused.exitCode(), 1);
  EXPECT_TRUE(refused.readAllStandardError().contains("(HTTP 401)")) << "a refused login should fail with 401";
}

}  // namespace
}  // namespace mcp_sdk_client_test
}  // namespace brelo::test
