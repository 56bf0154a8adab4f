// Dropdown commands through the real command queue to loopback peers.
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/udp_peer_fake.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/commands/dropdown_command_helpers.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace dropdown_queue_loopback_test {

namespace {

class DropdownQueueLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommandExecutor::resetForTests();
    CommandExecutor::timings().defaultPause = std::chrono::milliseconds(0);
    port = peer.bind(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);
  }
  void TearDown() override { CommandExecutor::resetForTests(); }

  test::UdpPeerFake peer;
  quint16 port = 0;
  std::optional<QString> reply;
  std::optional<QString> error;
};

TEST_F(DropdownQueueLoopbackTest, GroupTemplateReachesTheDevice) {
  auto ids = std::make_shared<QStringList>(QStringList{"d0", "d1", "d2"});
  auto mappings = std::make_shared<IndexMappingList>(
      IndexMappingList{std::make_shared<IndexMapping>("index", "index", 0, IndexOperationType::direct)});
  auto group = std::make_shared<ButtonGroup>("g", "G", ids, "IN {{selectedValue}} {{index}}\\r\\n", mappings,
                                             std::make_shared<IndexMappingList>(), Protocol::udp, std::nullopt);
  group->childType = GroupChildType::dropdown;
  group->target = "127.0.0.1";
  group->port = port;
  const ComponentIndexValues values = computeGroupComponentIndexValues("d2", *group, nullptr);

  GroupDropdownCommandRequest r;
  r.componentId = "d2";
  r.componentIndexValues = &values;
  r.fallbackName = "Dropdown command";
  r.deviceIp = "127.0.0.1";
  r.group = group;
  r.onReply = [&](const QString& text) { reply = text; };
  r.onError = [&](std::exception_ptr e) { error = failureText(e); };
  r.selectedValue = "HDMI1";
  r.templateText = groupChildTemplateString(nullptr, group->commandTemplate, false);
  EXPECT_TRUE(brelo::test::run(queueGroupDropdownTemplateCommand(std::move(r))));

  ASSERT_TRUE(brelo::test::waitUntil([&] { return peer.count() == 1; }));
  EXPECT_EQ(peer.datagrams()[0].data, QByteArray("IN HDMI1 2\r\n"));
  EXPECT_EQ(reply, QStringLiteral("UDP command sent: 12 bytes to 127.0.0.1:%1").arg(port));
  EXPECT_FALSE(error);
}

TEST_F(DropdownQueueLoopbackTest, RefusedTcpSendReachesTheErrorCallback) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 closedPort = closed.serverPort();
  closed.close();

  LayoutCommand::CustomArgs a;
  a.id = "vol";
  a.name = "Volume";
  a.payload = "VOL {{selectedValue}}";
  a.target = "127.0.0.1";
  a.port = closedPort;
  a.connectionStrategy = ConnectionStrategy::tcpOneshot;
  StandaloneDropdownCommandRequest r;
  r.command = LayoutCommand::custom(a);
  r.deviceIp = "127.0.0.1";
  r.onReply = [&](const QString& text) { reply = text; };
  r.onError = [&](std::exception_ptr e) { error = failureText(e); };
  r.selectedValue = "-10";
  EXPECT_TRUE(brelo::test::run(queueStandaloneDropdownCommand(std::move(r))));
  EXPECT_FALSE(reply);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->startsWith("Exception: TCP command failed: ")) << error->toStdString();
}

}  // namespace
}  // namespace dropdown_queue_loopback_test
}  // namespace brelo::kx7
