// The KX-799 driver: its starting state and port table, the transport
// choice, and command lines over HTTP (with the login cookie) and over TCP
// port 5000, against loopback listeners.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "common/common_func.h"
#include "common/json.h"
#include "fakes/device_fake.h"
#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx799/device.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;

namespace device_test {

namespace kx799_test {

constexpr const char* kAddress = "127.0.79.1";

DeviceItem record799(const char* address = kAddress) {
  DeviceItem item;
  item.id = 5;
  item.kxId = "799";
  item.ipaddr = address;
  item.username = QStringLiteral("admin");
  item.password = QStringLiteral("matrix");
  return item;
}

}  // namespace kx799_test
using namespace kx799_test;

TEST(Kx799Device, StartingStateAndPortTable) {
  kx799::Device device;
  EXPECT_EQ(device.cliTransport(), kx799::Kx799CliTransport::http);
  EXPECT_EQ(device.cliTransportLabel(), "HTTP");
  EXPECT_EQ(device.settings()["audio_arc_onoff"], Json::array({0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(device.settings()["name"]["edids"].size(), 24U);
  EXPECT_EQ(device.ports()["outputs"]["3"]["in"], "3");
  EXPECT_EQ(device.ports()["inputs"]["8"]["name"], "Input8");

  Json state = device.settings();
  state["source_mx"] = Json::array({7, 0, 1});
  state["name"]["outputs"] = Json::array({"  Stage  ", ""});
  device.parsePorts(state);
  EXPECT_EQ(device.ports()["outputs"]["1"]["in"], "8");
  EXPECT_EQ(device.ports()["outputs"]["1"]["name"], "Stage");
  EXPECT_EQ(device.ports()["outputs"]["2"]["name"], "Output2");
  EXPECT_EQ(device.ports()["outputs"]["5"]["in"], "5");  // missing: its own number
}

TEST(Kx799Device, TransportIsKeptAcrossPollsAndCounted) {
  kx799::Device device;
  device.item = record799();
  device.setCliTransport(kx799::Kx799CliTransport::tcp);
  EXPECT_EQ(device.cliTransportLabel(), "TCP:5000");
  EXPECT_EQ(kx799::cliTransportText(device.cliTransport()), "Kx799CliTransport.tcp");
  EXPECT_EQ(kx799::cliTransportText(kx799::Kx799CliTransport::http), "Kx799CliTransport.http");
  EXPECT_EQ(device.refresh.value(), 1);
  device.statusReader = [](kx799::Device&) -> QCoro::Task<std::optional<Json>> {
    Json state = kx799::constructorSettings();
    state["cliTransport"] = "http";
    state["source_mx"] = Json::array({2, 2, 2, 2, 2, 2, 2, 2});
    co_return state;
  };
  test::run(device.getAllSettings());
  EXPECT_EQ(device.cliTransport(), kx799::Kx799CliTransport::tcp);
  EXPECT_EQ(device.ports()["outputs"]["8"]["in"], "3");
  EXPECT_EQ(device.refresh.value(), 2);

  // A poll that reads nothing keeps the state.
  device.statusReader = [](kx799::Device&) -> QCoro::Task<std::optional<Json>> { co_return std::nullopt; };
  test::run(device.getAllSettings());
  EXPECT_EQ(device.ports()["outputs"]["8"]["in"], "3");
}

// The presets take the polled preset names; a preset's stored data stays,
// and a poll that reads nothing keeps the names.
TEST(Kx799Device, PresetsAreNamedFromThePolledNames) {
  kx799::Device device;
  device.item = record799();
  ASSERT_EQ(device.modes().size(), 8U);
  EXPECT_EQ(device.modes()["8"]["name"], "Preset8");
  device.modes()["2"]["data"] = Json{{"kept", 1}};
  device.statusReader = [](kx799::Device&) -> QCoro::Task<std::optional<Json>> {
    Json state = kx799::constructorSettings();
    state["name"]["presets"] = Json::array({"  Morning  ", "", 7, "Lecture"});
    co_return state;
  };
  test::run(device.getAllSettings());
  EXPECT_EQ(device.modes()["1"]["name"], "Morning");
  EXPECT_EQ(device.modes()["2"]["name"], "Preset2");
  EXPECT_EQ(device.modes()["2"]["data"], (Json{{"kept", 1}}));
  EXPECT_EQ(device.modes()["3"]["name"], "Preset3");  // not a text
  EXPECT_EQ(device.modes()["4"]["name"], "Lecture");
  EXPECT_EQ(device.modes()["8"]["name"], "Preset8");  // the list is short

  device.statusReader = [](kx799::Device&) -> QCoro::Task<std::optional<Json>> { co_return std::nullopt; };
  test::run(device.getAllSettings());
  EXPECT_EQ(device.modes()["4"]["name"], "Lecture");
}

TEST(Kx799Device, HttpCommandsCarryTheCookie) {
  test::DeviceFake fake(QStringList{kAddress});
  int status = 200;
  fake.on("POST", "/*", [&](int, const test::HttpFakeRequest&) { return test::HttpFakeResponse::text(status, "ok"); });
  ASSERT_TRUE(fake.listen());
  kx799::Device device;
  device.item = record799();
  EXPECT_TRUE(test::run(device.postCommand("#preset scene 2 exe=2", "preset.set")));
  device.cookie = QStringLiteral("sx_login_name=") + base64UrlEncode("admin") + QStringLiteral("; sx_login_pwd=") +
                  base64UrlEncode("matrix");
  status = 302;
  EXPECT_FALSE(test::run(device.postCommand("#name input 0 str=Desk", "input.set")));
  const auto& requests = fake.server(0).requests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0].path, "/preset.set");
  EXPECT_EQ(requests[0].body, "#preset scene 2 exe=2");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_TRUE(requests[0].header("Cookie").isEmpty());
  EXPECT_EQ(requests[1].header("Cookie"), device.cookie.toUtf8());

  // Nothing listening: false, not a raise.
  device.item = record799("127.0.79.2");
  EXPECT_FALSE(test::run(device.postCommand("#x", "input.set")));
}

TEST(Kx799Device, TcpCommandsGoAsOneLineToPort5000) {
  test::TcpLineFake line(test::TcpLineFake::Mode::Silent);
  ASSERT_TRUE(line.listen(QHostAddress(QString::fromLatin1(kAddress)), 5000));
  kx799::Device device;
  device.item = record799();
  device.tcpTransmitWait = 5ms;
  device.setCliTransport(kx799::Kx799CliTransport::tcp);
  EXPECT_TRUE(test::run(device.postCommand("#video source_mx 1 2", "ignored.set")));
  ASSERT_TRUE(test::waitUntil([&] { return line.received() == "#video source_mx 1 2\r"; }));
  EXPECT_TRUE(test::waitUntil([&] { return line.closedCount() == 1; }));

  device.item = record799("127.0.79.3");  // nobody there
  device.tcpConnectTimeout = 300ms;
  EXPECT_FALSE(test::run(device.sendTcpCli("#x")));
  device.item = record799("matrix.local");
  EXPECT_FALSE(test::run(device.sendTcpCli("#x")));
  device.item = record799("999.999.999.999");
  EXPECT_TRUE(test::run(device.postCommand("#x")));
}

}  // namespace device_test
