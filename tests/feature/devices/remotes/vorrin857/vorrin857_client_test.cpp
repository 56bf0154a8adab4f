// The "-20" decoder client with basic authentication against the loopback
// decoder fake on 127.0.191.x, the default account setting, and the two
// decoder device classes.
#include <gtest/gtest.h>

#include <QFile>

#include "common/json.h"
#include "data/app_data.h"
#include "data/store_fixture.h"
#include "fakes/vorrin_decoder_fake.h"
#include "feature/devices/remotes/vorrin4716/device.h"
#include "feature/devices/remotes/vorrin4716/vorrin4716_client.h"
#include "feature/devices/remotes/vorrin857/device.h"
#include "feature/devices/remotes/vorrin857/vorrin857_client.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/fake_vorrin_decoder_cgi.h"
#include "support/test_support.h"

namespace brelo::remotes {
namespace vorrin857_client_test {

namespace {

using test::run;
using test::VorrinDecoderFake;

class Vorrin857Wire : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.auth = VorrinDecoderFake::Auth::basic;
    ASSERT_TRUE(fake.listen());
  }
  VorrinDecoderFake fake{QStringLiteral("127.0.191.1")};
};

TEST_F(Vorrin857Wire, EveryRequestCarriesTheBasicHeader) {
  Vorrin857Client client(fake.host(), QStringLiteral("tewpo"), QStringLiteral("admin"));
  EXPECT_EQ(run(client.getStatus()).module, "K7LITE");
  ASSERT_EQ(fake.queries().size(), 1);
  EXPECT_EQ(fake.queries()[0].authorization, "Basic YWRtaW46dGV3cG8=");
  EXPECT_TRUE(run(client.setVopos(VorrinVopos{1920, 1080, 2, 0, VorrinLayoutPreset::builtin2x2().windows()})).ok);
  const auto& items = fake.queries()[1].items;
  ASSERT_EQ(items.size(), 28);
  EXPECT_EQ(items[3], (QPair<QString, QString>{"wndnum", "2"}));
  EXPECT_EQ(items[9], (QPair<QString, QString>{"show0", "1"}));
  EXPECT_EQ(fake.queries()[1].authorization, "Basic YWRtaW46dGV3cG8=");
}

TEST_F(Vorrin857Wire, RefusalsAndStatuses) {
  Vorrin857Client wrong(fake.host(), QStringLiteral("x"), QStringLiteral("admin"));
  EXPECT_THROW(
      {
        try {
          run(wrong.getPlaylist());
        } catch (const VorrinHttpError& e) {
          EXPECT_STREQ(e.what(), "Basic auth failed (401)");
          throw;
        }
      },
      VorrinHttpError);
  EXPECT_EQ(fake.queries().size(), 1);
  EXPECT_EQ(run(wrong.setPlaylist({})).message, "set_playlist failed: Basic auth failed (401)");

  Vorrin857Client client(fake.host(), QStringLiteral("tewpo"), QStringLiteral("admin"));
  fake.forcedStatus = 403;
  EXPECT_EQ(run(client.applyLayoutPreset(VorrinLayoutPreset::builtin1x1())).message,
            "applyLayoutPreset failed: HTTP 403 for /get_playlist");
}

TEST_F(Vorrin857Wire, MissingCredentialsTakeTheDefaultAccount) {
  Vorrin857Client client(fake.host(), QString(), std::nullopt);
  EXPECT_EQ(client.username(), "admin");
  run(client.getStatus());
  EXPECT_EQ(fake.queries().size(), 1);
  EXPECT_EQ(fake.queries()[0].status, 200);
}

using VorrinDefaultAccount = test::StoreTest;

TEST_F(VorrinDefaultAccount, ThePasswordSettingIsStoredSealedAndUsed) {
  open();
  EXPECT_EQ(VorrinDefaultCredentials::password(), "tewpo");
  VorrinDefaultCredentials::setPassword(QStringLiteral("changed-pw-77"));
  VorrinDefaultCredentials::setUserName(QStringLiteral("operator"));
  EXPECT_EQ(VorrinDefaultCredentials::password(), "changed-pw-77");
  const auto raw = AppData::getNow(QStringLiteral("vorrin_default_password"));
  ASSERT_TRUE(raw.has_value());
  EXPECT_FALSE(raw->contains(QStringLiteral("changed-pw-77")));

  VorrinDecoderFake fake(QStringLiteral("127.0.191.2"));
  fake.user = QStringLiteral("operator");
  fake.password = QStringLiteral("changed-pw-77");
  ASSERT_TRUE(fake.listen());
  Vorrin4716Client client(fake.host(), std::nullopt, QString());
  EXPECT_EQ(run(client.getStatus()).vo, "hdmi");
  EXPECT_EQ(fake.queries().last().status, 200);
}

template <typename DeviceT>
void checkDevice(const char* kxId, const char* label, const char* notLoggedIn) {
  DeviceT device;
  EXPECT_EQ(device.kindId(), kxId);
  try {
    device.client();
    ADD_FAILURE() << "client before login";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), notLoggedIn);
  }
  DeviceItem item;
  item.ipaddr = QStringLiteral("  999.999.999.999 ");
  EXPECT_EQ(run(device.login(item)), ConnResult::success);
  auto* demo = dynamic_cast<FakeVorrinDecoderCgi*>(device.client().get());
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(run(demo->getStatus()).module, label);
  EXPECT_EQ(device.item.ipaddr, "  999.999.999.999 ");

  item.ipaddr = QStringLiteral("000.000.000.000");
  EXPECT_EQ(run(device.login(item)), ConnResult::success);
  EXPECT_EQ(dynamic_cast<FakeVorrinDecoderCgi*>(device.client().get()), nullptr);
  EXPECT_EQ(device.client()->capabilities().kxId, std::string(kxId));

  const Json map = device.userLockableMap();
  ASSERT_EQ(map.size(), 1u);
  QStringList keys;
  for (const auto& [key, entry] : map["setup"].items()) {
    keys.append(QString::fromStdString(key));
    EXPECT_EQ(entry["enabled"], false);
    EXPECT_EQ(entry["parent"], "setup");
  }
  EXPECT_EQ(keys, (QStringList{"editSources", "managePresets", "layoutFavorites", "statusPolling", "loadSamples"}));
}

TEST(VorrinDevices, LoginBuildsTheModelsClientWithoutTraffic) {
  checkDevice<vorrin4716::Device>("-19", "Vorrin-4716 K7LITE", "Vorrin-4716 client not logged in");
  checkDevice<vorrin857::Device>("-20", "Vorrin-857 TR4NDI", "Vorrin-857 client not logged in");
}

}  // namespace
}  // namespace vorrin857_client_test
}  // namespace brelo::remotes
