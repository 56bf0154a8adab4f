// The header and cookie validators, the test command's header parser and the
// payload conversion between the string and hex formats.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_form_checks.h"

namespace brelo::kx7 {
namespace command_form_checks_test {

namespace {

TEST(CommandFormChecks, HeaderValidator) {
  const struct {
    std::optional<QString> text;
    bool batch;
    std::optional<QString> error;
  } cases[] = {
      {std::nullopt, false, std::nullopt},
      {QStringLiteral("  "), false, std::nullopt},
      {QStringLiteral("-- no change --"), true, std::nullopt},
      {QStringLiteral("Accept: a\n\n:x"), false, QStringLiteral("Line 3: Invalid format. Use \"HeaderName: value\"")},
      {QStringLiteral("novalue"), false, QStringLiteral("Line 1: Invalid format. Use \"HeaderName: value\"")},
      {QStringLiteral("Accept: a\nCOOKIE: a=b"), false, QStringLiteral("Line 2: Use the Cookies field for Cookie headers")},
      {QStringLiteral("Accept: a\nX-Token: b:c"), false, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(validateHeaders(c.text, c.batch), c.error) << c.text.value_or("<none>").toStdString();
}

TEST(CommandFormChecks, CookieValidator) {
  const struct {
    QString text;
    std::optional<QString> error;
  } cases[] = {
      {QStringLiteral("a=1; =2"), QStringLiteral("Cookie 2: Invalid format. Use \"name=value\"")},
      {QStringLiteral("a=1;;b"), QStringLiteral("Cookie 3: Invalid format. Use \"name=value\"")},
      {QStringLiteral("a b=1"), QStringLiteral("Cookie 1: Invalid cookie name \"a b\"")},
      {QStringLiteral("a=1; b=x y"), std::nullopt},
      {QStringLiteral("a=1,b=2"), QStringLiteral("Invalid characters. Use format: name=value; name=value")},
      {QStringLiteral("caf\u00e9=1"), QStringLiteral("Invalid characters. Use format: name=value; name=value")},
      {QStringLiteral("session-id.v2=abc"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(validateCookies(c.text, false), c.error) << c.text.toStdString();
  EXPECT_EQ(validateCookies(QStringLiteral("-- no change --"), true), std::nullopt);
}

TEST(CommandFormChecks, HeaderParserSkipsWhatItCannotUse) {
  const JsonPtr headers =
      parseHttpHeaders(QStringLiteral(" Accept : text/plain \n\n:x\nnovalue\nCookie: a=b\nAccept: application/json\nX: 1:2"));
  ASSERT_TRUE(headers);
  EXPECT_EQ(jsonEncode(*headers), QStringLiteral(R"({"Accept":"application/json","X":"1:2"})"));
  EXPECT_EQ(parseHttpHeaders(QStringLiteral("cookie: a=1\n:x")), nullptr);
  EXPECT_EQ(parseHttpHeaders(QStringLiteral("   ")), nullptr);
}

TEST(CommandFormChecks, PayloadConversion) {
  const PayloadConversion toHex =
      convertPayloadFormat(QStringLiteral("AB\\r\\n"), PayloadFormat::string, PayloadFormat::hex, false);
  EXPECT_TRUE(toHex.ok);
  EXPECT_EQ(toHex.text, QStringLiteral("41 42 0D 0A"));

  const PayloadConversion back = convertPayloadFormat(QStringLiteral("0D 0A"), PayloadFormat::hex, PayloadFormat::string, false);
  EXPECT_TRUE(back.ok);
  EXPECT_EQ(back.text, QStringLiteral("\\r\\n"));

  const PayloadConversion bad = convertPayloadFormat(QStringLiteral("ZZ"), PayloadFormat::hex, PayloadFormat::string, false);
  EXPECT_FALSE(bad.ok);
  EXPECT_TRUE(bad.error.startsWith(QStringLiteral("Error converting format: "))) << bad.error.toStdString();
  EXPECT_EQ(bad.text, QStringLiteral("ZZ"));

  // Non-ASCII text becomes its UTF-8 bytes; the batch marker and the empty text stay.
  EXPECT_EQ(convertPayloadFormat(QStringLiteral("\u00e9"), std::nullopt, PayloadFormat::hex, false).text,
            QStringLiteral("C3 A9"));
  EXPECT_EQ(convertPayloadFormat(QStringLiteral("-- no change --"), PayloadFormat::string, PayloadFormat::hex, true).text,
            QStringLiteral("-- no change --"));
  EXPECT_EQ(convertPayloadFormat(QString(), PayloadFormat::string, PayloadFormat::hex, false).text, QString());
}

}  // namespace
}  // namespace command_form_checks_test
}  // namespace brelo::kx7
