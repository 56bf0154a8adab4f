// The account change forms of the web switches: which actions there are,
// the command and body each sends, and when a password change is refused.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "fakes/rsa_test_key.h"
#include "feature/devices/local_model/switch_cgi_forms.h"

namespace brelo {
namespace switch_cgi_forms_test {

using switch_cgi::AccountAction;

TEST(SwitchCgiAccountForm, ActionsAreTheThreePageWords) {
  EXPECT_EQ(switch_cgi::accountActionOf(QStringLiteral("add")), AccountAction::add);
  EXPECT_EQ(switch_cgi::accountActionOf(QStringLiteral("edit")), AccountAction::edit);
  EXPECT_EQ(switch_cgi::accountActionOf(QStringLiteral("delete")), AccountAction::remove);
  EXPECT_EQ(switch_cgi::accountActionOf(QStringLiteral("remove")), std::nullopt);
  EXPECT_EQ(switch_cgi::accountActionOf(QStringLiteral("Add")), std::nullopt);
}

TEST(SwitchCgiAccountForm, ADemoSendsNoSecretAndADeleteNeedsNone) {
  struct Row {
    AccountAction action;
    const char* command;
    const char* body;
  };
  const Row rows[] = {
      {AccountAction::add, "sys_acctAdd", "_ds=1&userName=ops&password=&confirmPassword=&priv=15&_de=1"},
      {AccountAction::edit, "sys_acctEdit", "_ds=1&userName=ops&password=&confirmPassword=&priv=15&_de=1"},
      {AccountAction::remove, "sys_acctDel", "_ds=1&user=ops&_de=1"},
  };
  for (const Row& row : rows) {
    const auto form = switch_cgi::accountForm(row.action, QStringLiteral("ops"), QStringLiteral("pw"),
                                              QStringLiteral("15"), true, QString(), QStringLiteral("10001"),
                                              QStringLiteral("KX1 "));
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->command, row.command);
    EXPECT_EQ(form->body, row.body);
  }
  // A delete on a device that is no demo needs no modulus either.
  EXPECT_TRUE(switch_cgi::accountForm(AccountAction::remove, QStringLiteral("ops"), std::nullopt, QStringLiteral("1"), false,
                                      QString(), QStringLiteral("10001"), QStringLiteral("KX1 "))
                  .has_value());
}

TEST(SwitchCgiAccountForm, APasswordTravelsEncryptedOrNotAtAll) {
  test::RsaTestKey key(1024);
  const auto form = switch_cgi::accountForm(AccountAction::edit, QStringLiteral("ops"), QStringLiteral("s3cret"),
                                            QStringLiteral("1"), false, key.modulusHex(), QStringLiteral("10001"),
                                            QStringLiteral("KX1 "));
  ASSERT_TRUE(form.has_value());
  const QString secret = form->body.section(QStringLiteral("&password="), 1).section(QLatin1Char('&'), 0, 0);
  EXPECT_EQ(key.decrypt(secret), "s3cret");

  DebugLog::clearRecent();
  EXPECT_FALSE(switch_cgi::accountForm(AccountAction::add, QStringLiteral("ops"), QStringLiteral("s3cret"),
                                       QStringLiteral("1"), false, QString(), QStringLiteral("10001"), QStringLiteral("KX1 "))
                   .has_value());
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("KX1 manageAccount refused: no RSA modulus from the login")));
  DebugLog::clearRecent();
  EXPECT_FALSE(switch_cgi::accountForm(AccountAction::add, QStringLiteral("ops"), QString(118, QLatin1Char('a')),
                                       QStringLiteral("1"), false, key.modulusHex(), QStringLiteral("10001"),
                                       QStringLiteral("KX2: "))
                   .has_value());
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("KX2: manageAccount: ")));
}

}  // namespace switch_cgi_forms_test
}  // namespace brelo
