#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"

namespace brelo::kx7 {
namespace http_connection_config_test {

namespace {

HttpConnectionConfig config(std::optional<QString> user, std::optional<QString> password) {
  HttpConnectionConfig c;
  c.host = QStringLiteral("192.168.1.20");
  c.port = 80;
  c.basicAuthUsername = std::move(user);
  c.basicAuthPassword = std::move(password);
  return c;
}

TEST(HttpConnectionConfig, BasicAuthHeaderTable) {
  struct Case {
    std::optional<QString> user, password;
    std::optional<QString> header;
  } cases[] = {
      {QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("Basic YWRtaW46cHc=")},
      {QStringLiteral("admin"), QString(), QStringLiteral("Basic YWRtaW46")},  // empty password counts as set
      {QString(), QStringLiteral("pw"), std::nullopt},
      {std::nullopt, QStringLiteral("pw"), std::nullopt},
      {QStringLiteral("admin"), std::nullopt, std::nullopt},
      {QStringLiteral("\u00e9"), QStringLiteral("p:w"), QStringLiteral("Basic w6k6cDp3")},  // UTF-8 bytes
  };
  for (const Case& c : cases) {
    const HttpConnectionConfig cfg = config(c.user, c.password);
    EXPECT_EQ(cfg.hasBasicAuth(), c.header.has_value());
    EXPECT_EQ(cfg.basicAuthHeader(), c.header);
  }
}

TEST(HttpConnectionConfig, JsonEntryKeepsOrderAndLeavesPasswordOut) {
  HttpConnectionConfig c = config(QStringLiteral("admin"), QStringLiteral("secret"));
  EXPECT_EQ(c.key(), QStringLiteral("192.168.1.20:80"));
  EXPECT_EQ(jsonEncode(c.toJson()),
            QStringLiteral(R"({"host":"192.168.1.20","port":80,"basicAuthUsername":"admin","reauthMacroId":null})"));

  const HttpConnectionConfig read = HttpConnectionConfig::fromJson(
      jsonParseStrict(R"({"host":"h","port":8080,"basicAuthUsername":null,"basicAuthPassword":"p","reauthMacroId":"m1"})"));
  EXPECT_EQ(read.host, QStringLiteral("h"));
  EXPECT_EQ(read.port, 8080);
  EXPECT_FALSE(read.basicAuthUsername);
  EXPECT_EQ(read.basicAuthPassword, QStringLiteral("p"));
  EXPECT_EQ(read.reauthMacroId, QStringLiteral("m1"));
}

TEST(HttpConnectionConfig, UnreadableEntriesRaise) {
  for (const char* text : {R"({"host":"h","port":"1"})", R"({"port":1})", R"({"host":5,"port":1})",
                           R"({"host":"h","port":1.5})", R"({"host":"h","port":1,"reauthMacroId":3})", R"([1])"})
    EXPECT_THROW(HttpConnectionConfig::fromJson(jsonParseStrict(text)), std::exception) << text;
}

TEST(HttpConnectionConfig, FolderNames) {
  EXPECT_EQ(HttpConnectionManager::endpointFolderName(QStringLiteral("192.168.1.20:80")), QStringLiteral("192_168_1_20_80"));
  EXPECT_EQ(HttpConnectionManager::endpointFolderName(QStringLiteral("dev.local:8080")), QStringLiteral("dev_local_8080"));
}

}  // namespace
}  // namespace http_connection_config_test
}  // namespace brelo::kx7
