// The KX-435 driver against the loopback matrix: the cookie posts of
// postSetting and what a refusal answers, the routing and POC lines, the
// renames of only the changed names, and the preset lines.
#include <gtest/gtest.h>

#include "common/json.h"
#include "common/page_lifecycle.h"
#include "fakes/sx_matrix_fake.h"
#include "feature/devices/kx435/device.h"
#include "feature/devices/kx435/routing.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;
using Fake = test::SxMatrixFake;

namespace device_test {

namespace kx435_device_test {

DeviceItem record(const QString& address, const char* password = "admin") {
  DeviceItem item;
  item.kxId = QStringLiteral("435");
  item.ipaddr = address;
  item.username = QStringLiteral("admin");
  item.password = QString::fromLatin1(password);
  return item;
}

struct Bench {
  explicit Bench(const char* address) : fake(QString::fromLatin1(address), Fake::Dialect::kx435) {
    listening = fake.listen();
    device = std::make_shared<kx435::Device>();
    if (listening) loggedIn = test::run(device->login(record(fake.address()))) == ConnResult::success;
  }
  QStringList barTexts() const {
    QStringList out;
    for (const auto& bar : shell.bars) out << bar.text;
    return out;
  }
  test::FakeAppShell shell;
  Fake fake;
  bool listening = false;
  bool loggedIn = false;
  kx435::DevicePtr device;
};

}  // namespace kx435_device_test
using namespace kx435_device_test;

TEST(Kx435Driver, ARefusedLoginKeepsNoCookie) {
  Fake fake(QStringLiteral("127.0.232.1"), Fake::Dialect::kx435);
  ASSERT_TRUE(fake.listen());
  kx435::Device d;
  EXPECT_EQ(test::run(d.login(record(fake.address(), "nope"))), ConnResult::nameOrPassError);
  EXPECT_TRUE(d.cookie.isEmpty());
  EXPECT_TRUE(d.deniedInput().contains(QStringLiteral("#")));
}

TEST(Kx435Driver, PostSettingAnswersTrueOnlyForAnAcceptedPost) {
  struct Case {
    const char* address;
    int status;
    bool demo;
    bool ok;
    const char* bar;
  };
  for (const Case& c : {Case{"127.0.232.10", 200, false, true, "Command sent"},
                        Case{"127.0.232.11", 500, false, false, "Change failed"},
                        Case{"127.0.232.12", 404, false, false, "Change failed"},
                        Case{"127.0.232.13", 200, true, true, nullptr}}) {
    SCOPED_TRACE(c.status);
    Bench b(c.address);
    ASSERT_TRUE(b.loggedIn);
    b.fake.commandStatus = c.status;
    const QString ip = c.demo ? QStringLiteral("999.999.999.999") : b.fake.address();
    const int before = b.fake.http.requestCount();
    EXPECT_EQ(test::run(b.device->postSetting("#power poc1=1", "output.set", ip)), c.ok);
    EXPECT_EQ(b.barTexts(), c.bar ? QStringList{QLatin1String(c.bar)} : QStringList{});
    if (c.demo) {
      EXPECT_EQ(b.fake.http.requestCount(), before) << "no traffic for the demo";
      continue;
    }
    ASSERT_EQ(b.fake.bodies["output.set"].size(), 1) << "the time suffix is not part of the path";
    const auto log = b.fake.http.requests();
    const auto& last = log.back();
    EXPECT_EQ(last.header("isajax"), QByteArray("yes"));
    EXPECT_EQ(last.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
  }
  Bench gone("127.0.232.14");
  ASSERT_TRUE(gone.loggedIn);
  gone.fake.http.close();
  EXPECT_FALSE(test::run(gone.device->postSetting("#power poc1=1", "output.set", gone.fake.address())));
  EXPECT_EQ(gone.barTexts(), QStringList{"Change failed"});
}

TEST(Kx435Driver, RoutingAndPocLinesGoToTheOutputGroup) {
  Bench b("127.0.232.20");
  ASSERT_TRUE(b.loggedIn);
  test::run(kx435::chooseSource(b.device, 0, 1));
  EXPECT_EQ(b.device->settings()["binary"]["out_souece"][0], 1);
  EXPECT_EQ(kx435::sourceOf(*b.device, 0), 1);
  EXPECT_FALSE(b.device->pauseTimer);
  kx435::switchPoc(b.device, 2, true);
  kx435::switchPoc(b.device, 0, false);
  ASSERT_TRUE(test::waitUntil([&] { return b.fake.commands["output.set"].size() == 3; }));
  EXPECT_EQ(b.fake.commands["output.set"], (QStringList{"video_d out1 matrix=2", "power poc3=1", "power poc1=0"}));
  EXPECT_EQ(b.fake.routing[0], 2);
  EXPECT_EQ(b.fake.poc[3], 1);
  EXPECT_EQ(b.device->ports()["outputs"].size(), 8u);
  EXPECT_FALSE(b.device->ports()["outputs"]["5"].contains("in")) << "outputs 5 to 8 have no source";
}

TEST(Kx435Driver, RenamesSendOnlyTheChangedNamesByIndex) {
  Bench b("127.0.232.30");
  ASSERT_TRUE(b.loggedIn);
  Json ports = b.device->ports();
  ports["inputs"]["1"]["name"] = "Cam";
  ports["outputs"]["8"]["name"] = "Rack";
  EXPECT_TRUE(test::run(b.device->remoteSetPortNames(ports, nullptr)));
  EXPECT_EQ(b.fake.bodies["input.set"].value(0), QByteArray("#name0 str=Cam#name11 str=Rack"));
  EXPECT_TRUE(test::run(b.device->remoteSetPortNames(ports, nullptr)));
  EXPECT_EQ(b.fake.bodies["input.set"].size(), 1) << "nothing changed since";
  Json modes = loadPresets(QString(), kx435::kPresets);
  modes["2"]["name"] = "Show";
  EXPECT_TRUE(test::run(b.device->remoteSetPresetNames(modes, nullptr)));
  EXPECT_EQ(b.fake.bodies["input.set"].value(1), QByteArray("#name13 str=Show"));
  b.fake.commandStatus = 500;
  modes["3"]["name"] = "Late";
  EXPECT_FALSE(test::run(b.device->remoteSetPresetNames(modes, nullptr)));
  b.fake.commandStatus = 200;
  EXPECT_TRUE(test::run(b.device->remoteSetPresetNames(modes, nullptr)));
  EXPECT_EQ(b.fake.bodies["input.set"].value(3), QByteArray("#name14 str=Late")) << "a refused name is sent again";
}

TEST(Kx435Driver, PresetLoadAndSaveLines) {
  Bench b("127.0.232.40");
  ASSERT_TRUE(b.loggedIn);
  test::run(b.device->onPressedSaveMode(0, b.fake.address()));
  b.fake.routing[0] = 4;
  test::run(b.device->onPressedLoadMode(0, b.fake.address()));
  EXPECT_EQ(b.fake.commands["preset.set"], (QStringList{"preset:1 exe=1", "preset:1 exe=0"}));
  EXPECT_EQ(b.fake.routing[0], 1) << "the saved routing came back";
  const int before = b.fake.http.requestCount();
  test::run(b.device->onPressedLoadMode(0, QStringLiteral("999.999.999.999")));
  EXPECT_EQ(b.fake.http.requestCount(), before);
}

}  // namespace device_test
