// The names of the small Sx matrices (ports, presets) and the login that
// keeps the cookie, with the login answer given by the test.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/local_model/sx_login_driver.h"
#include "feature/devices/local_model/sx_matrix_names.h"
#include "support/test_support.h"

namespace brelo {
namespace sx_matrix_names_test {

namespace {

Json namedSettings() {
  return Json{{"name", {{"inputs", Json::array({" Cam ", ""})}, {"outputs", Json::array({"  Stage  ", 7})},
                        {"presets", Json::array({" Show ", ""})}}},
              {"source_mx", Json::array({1, "x"})}};
}

class CookieDriver : public SxCookieLoginDriver {
 public:
  CookieDriver() : SxCookieLoginDriver(QStringLiteral("1"), SxLoginParams{QStringLiteral("1"), true}) {}
};

DeviceItem loginRecord(std::optional<QString> user, std::optional<QString> password) {
  DeviceItem record;
  record.ipaddr = QStringLiteral("127.0.0.1");
  record.username = std::move(user);
  record.password = std::move(password);
  return record;
}

}  // namespace

TEST(SxMatrixNames, PortsFollowTheirNamingChoices) {
  struct Row {
    SxPortNaming naming;
    const char* input1;
    const char* output1;
    const char* unroutedIn;
  };
  const Row rows[] = {
      {{.portCount = 2, .trimmed = false, .unroutedShowsOwnNumber = false}, " Cam ", "  Stage  ", ""},
      {{.portCount = 2, .trimmed = true, .unroutedShowsOwnNumber = true}, "Cam", "Stage", "2"},
  };
  for (const Row& row : rows) {
    Json ports = Json::object();  // no groups yet: both are made
    parseSxPorts(ports, namedSettings(), row.naming);
    EXPECT_EQ(ports["inputs"]["1"]["name"], row.input1);
    EXPECT_EQ(ports["inputs"]["2"]["name"], "Input2");    // empty: the default
    EXPECT_EQ(ports["outputs"]["1"]["name"], row.output1);
    EXPECT_EQ(ports["outputs"]["2"]["name"], "Output2");  // no text: the default
    EXPECT_EQ(ports["outputs"]["1"]["in"], "2");          // slot 1 is the second input
    EXPECT_EQ(ports["outputs"]["2"]["in"], row.unroutedIn);
    EXPECT_EQ(ports["inputs"].size(), 2U);
  }
}

TEST(SxMatrixNames, ASlotThatNamesNoInputLeavesItsOutputUnrouted) {
  // Slots 0 to 4 name no input of a 6-port matrix (too large, negative, wider
  // than an int, one past the last, the largest unsigned); slot 5 is input 3.
  const Json settings{{"source_mx", Json::array({2147483647, -1, 4294967297LL, 6, 18446744073709551615ULL, 2})}};
  for (const bool ownNumber : {false, true}) {
    Json ports = Json::object();
    parseSxPorts(ports, settings, {.portCount = 6, .trimmed = false, .unroutedShowsOwnNumber = ownNumber});
    for (int n = 1; n <= 5; ++n) {
      const std::string key = std::to_string(n);
      EXPECT_EQ(ports["outputs"][key]["in"], ownNumber ? key : std::string()) << "output " << n;
    }
    EXPECT_EQ(ports["outputs"]["6"]["in"], "3");
  }
}

TEST(SxMatrixNames, PresetsKeepTheirDataAndRepairNonMaps) {
  for (const bool trimmed : {false, true}) {
    Json presets = Json{{"1", {{"data", {{"x", 1}}}}}, {"2", "broken"}};
    parseSxPresets(presets, namedSettings(), 3, trimmed);
    EXPECT_EQ(presets["1"], (Json{{"data", {{"x", 1}}}, {"name", trimmed ? "Show" : " Show "}}));
    EXPECT_EQ(presets["2"], (Json{{"data", Json::object()}, {"name", "Preset2"}}));
    EXPECT_EQ(presets["3"]["name"], "Preset3");
  }
}

TEST(SxCookieLogin, OnlyASuccessWithNameAndPasswordSetsTheCookie) {
  ConnResult answer = ConnResult::success;
  SxLoginDriver::setSxLogin([&answer](DeviceItem, SxLoginParams) -> QCoro::Task<ConnResult> { co_return answer; });
  CookieDriver driver;
  answer = ConnResult::nameOrPassError;
  EXPECT_EQ(test::run(driver.login(loginRecord(QStringLiteral("abc"), QStringLiteral("abcdef")))), ConnResult::nameOrPassError);
  EXPECT_EQ(driver.cookie, "");
  answer = ConnResult::success;
  EXPECT_EQ(test::run(driver.login(loginRecord(QStringLiteral("abc"), std::nullopt))), ConnResult::success);
  EXPECT_EQ(driver.cookie, "");
  EXPECT_EQ(test::run(driver.login(loginRecord(QStringLiteral("abc"), QStringLiteral("abcdef")))), ConnResult::success);
  EXPECT_EQ(driver.cookie, "sx_login_name=YWJj; sx_login_pwd=YWJjZGVm");
  EXPECT_EQ(driver.item.ipaddr, "127.0.0.1");
  SxLoginDriver::setSxLogin({});
}

}  // namespace sx_matrix_names_test
}  // namespace brelo
