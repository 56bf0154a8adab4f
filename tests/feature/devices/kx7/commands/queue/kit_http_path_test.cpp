#include <gtest/gtest.h>

#include "feature/devices/kx7/commands/kit_http_path.h"
#include "queue_test_support.h"

namespace brelo::kx7::queue_test {
namespace kit_http_path_test {

namespace {

TEST(KitHttpPath, BuildsUrlsAndPayloads) {
  struct UrlCase {
    std::optional<QString> host;
    std::optional<QString> path;
    QString expected;
  };
  const UrlCase urls[] = {
      {QStringLiteral("10.0.0.2:8080"), QStringLiteral("/api/x"), "http://10.0.0.2:8080/api/x"},
      {QStringLiteral(" https://10.0.0.2/base/ "), QStringLiteral(" api/x "), "https://10.0.0.2/api/x"},
      {QStringLiteral("http://10.0.0.2"), std::nullopt, "http://10.0.0.2/"},
      {QStringLiteral("10.0.0.2"), QStringLiteral("  "), "http://10.0.0.2/"},
      {QStringLiteral(" "), QStringLiteral("x?y=1"), "/x?y=1"},
      {std::nullopt, std::nullopt, "/"},
  };
  for (const UrlCase& c : urls) EXPECT_EQ(kitHttpHostAndPathToUrl(c.host, c.path), c.expected);

  EXPECT_EQ(kitHttpPathToUrlPayload(std::nullopt), QString());
  EXPECT_EQ(kitHttpPathToUrlPayload(QStringLiteral(" / ")), QString());
  EXPECT_EQ(kitHttpPathToUrlPayload(QStringLiteral("/api/power?on=1")), QStringLiteral("api/power?on=1"));
  EXPECT_EQ(kitHttpPathToUrlPayload(QStringLiteral("status")), QStringLiteral("status"));
}

}  // namespace
}  // namespace kit_http_path_test
}  // namespace brelo::kx7::queue_test
