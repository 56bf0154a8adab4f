// What the debug log hides: secrets by key name and by the look of the value,
// while ordinary words, numbers and addresses stay readable.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/log_redact.h"
#include "common/refresh_timer.h"

namespace brelo {
namespace log_redact_test {

namespace {

TEST(LogRedactByKey, SecretKeyNames) {
  struct Case {
    const char* name;
    bool secret;
  };
  const Case cases[] = {
      {"pw", true},           {"PW", true},          {"admin_pw", true},    {"pin", true},
      {"pinCode", true},      {"user-pin", true},    {"psk", true},         {"wifiPsk", true},
      {"key", true},          {"apiKey", true},      {"wifi_key", true},    {"clientKey", true},
      {"APIKEY", true},       {"token", true},       {"pairToken", true},   {"secret", true},
      {"clientSecret", true}, {"password", true},    {"userLockPassword", true},
      {"sx_login_pwd", true}, {"Authorization", true},
      // Must stay readable.
      {"keyName", false},     {"keyCode", false},    {"hotkey", false},     {"monkey", false},
      {"spinner", false},     {"pinned", false},     {"power", false},      {"pwr", false},
      {"status", false},      {"input", false},      {"tag", false},        {"ipaddr", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isSecretKeyName(QString::fromLatin1(c.name)), c.secret) << c.name;
}

TEST(LogRedactByValue, CredentialLookingValues) {
  struct Case {
    const char* value;
    bool credential;
  };
  const Case cases[] = {
      {"enc:v1:q83vEjRWeJA=", true},
      {"Bearer abcdef123456", true},
      {"basic YWRtaW46c2VjcmV0", true},
      {"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NSJ9.SflKxwRJSMeKKF2QT4fwpM", true},
      {"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08", true},
      {"aB3xZ9qLm2Pk7Rt4Wv8Y", true},
      {"Xk9mQ2vR7tL4pN8wZ3cJ6hF1", true},
      {"-----BEGIN RSA PRIVATE KEY-----\nMIIB\n-----END RSA PRIVATE KEY-----", true},
      // Must stay readable.
      {"on", false},
      {"Conference Room 2", false},
      {"living-room-display-2", false},
      {"12345678901234567890123", false},
      {"192.168.1.20", false},
      {"aa:bb:cc:dd:ee:ff", false},
      {"550e8400-e29b-41d4-a716-446655440000", false},
      {"HDMI_Input_12_Name_Label", false},
      {"Logo2_Large_Background", false},
      {"/usr/share/brelo/assets/Logo2.png", false},
      {"true", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(looksLikeCredential(QString::fromUtf8(c.value)), c.credential) << c.value;
}

TEST(LogRedactJson, HidesByKeyAndByValueAtAnyDepth) {
  const Json in = Json::parse(R"({"user":"admin","pw":"hunter2","pin":1234,"volume":42,"name":"Board Room",
      "nested":{"psk":"abc","list":[1,"aB3xZ9qLm2Pk7Rt4Wv8Y","plain words"]},"note":"Bearer abcdef123456",
      "key":"","token":null})");
  const Json out = redactJsonForLog(in);
  EXPECT_EQ(jsonEncode(out),
            QStringLiteral(R"({"user":"admin","pw":"***","pin":"***","volume":42,"name":"Board Room",)"
                           R"("nested":{"psk":"***","list":[1,"***","plain words"]},"note":"***","key":"","token":null})"));
}

TEST(LogRedactUrl, PathLoginsAndQueryValues) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"http://10.0.0.2/login/admin/s3cret", "http://10.0.0.2/login/***/***"},
      {"http://10.0.0.2:8080/api/v1/status", "http://10.0.0.2:8080/api/v1/status"},
      {"cgi-bin/auth/admin/pw1?x=1", "cgi-bin/auth/***/***?x=1"},
      {"api/aB3xZ9qLm2Pk7Rt4Wv8Y/power", "api/***/power"},
      {"api/set?pin=1234&input=2", "api/set?pin=***&input=2"},
      {"api/set?psk=abc&code=aB3xZ9qLm2Pk7Rt4Wv8Y", "api/set?psk=***&code=***"},
      {"api/password=hunter2/x", "api/***/***"},
      {"power/on", "power/on"},
  };
  for (const Case& c : cases) EXPECT_EQ(redactPathForLog(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
  // The query form keeps its old behaviour, now also for the short key names.
  EXPECT_EQ(redactUrlForLog(QStringLiteral("http://h/a?pw=1&volume=3")), QStringLiteral("http://h/a?pw=***&volume=3"));
}

TEST(LogRedactDiff, SettingDiffsHideCredentialValuesUnderPlainKeys) {
  DebugLog::clearRecent();
  parseChanges(Json::parse(R"({"s":{"label":"Hall","code":"aB3xZ9qLm2Pk7Rt4Wv8Y","pin":"9876"}})"),
               Json::parse(R"({"s":{"label":"Lobby","code":"Zq7Lm2Pk9Rt4Wv8YaB3x","pin":"1234"}})"), false);
  EXPECT_TRUE(DebugLog::contains("Value changed: s | label: \nold value: Lobby \nnew value: Hall"));
  EXPECT_TRUE(DebugLog::contains("Value changed: s | code"));
  EXPECT_TRUE(DebugLog::contains("Value changed: s | pin"));
  for (const char* secret : {"aB3xZ9qLm2Pk7Rt4Wv8Y", "Zq7Lm2Pk9Rt4Wv8YaB3x", "9876", "1234"})
    EXPECT_FALSE(DebugLog::contains(QString::fromLatin1(secret))) << secret;
}

}  // namespace
}  // namespace log_redact_test
}  // namespace brelo
