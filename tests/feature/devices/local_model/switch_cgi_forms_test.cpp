// The account change forms of the web switches: which actions there are,
// the command and body each sends, and when a password change is refused.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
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

TEST(SwitchCgiAccountChange, OnlyAKnownActionOnReadSettingsSends) {
  struct Row {
    const char* action;
    bool demo;
    bool loaded;
    bool sends;
    bool refused;
  };
  const Row rows[] = {
      {"delete", false, true, true, false},
      {"delete", false, false, false, true},
      {"delete", true, false, true, false},  // a demo has nothing to read first
      {"rename", false, false, false, false},
      {"rename", false, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.action);
    int refusals = 0;
    int noKey = 0;
    const auto change = switch_cgi::accountChange({QString::fromLatin1(row.action), QStringLiteral("ops"), std::nullopt,
                                                   QStringLiteral("1"), row.demo, row.loaded, QString(),
                                                   QStringLiteral("10001"), QStringLiteral("KX1 ")},
                                                  [&] { ++refusals; }, [&] { ++noKey; });
    EXPECT_EQ(change.has_value(), row.sends);
    EXPECT_EQ(refusals, row.refused ? 1 : 0);
    EXPECT_EQ(noKey, 0) << "a delete carries no password";
    if (change) {
      EXPECT_EQ(change->action, AccountAction::remove);
      EXPECT_EQ(change->form.command, "sys_acctDel");
      EXPECT_EQ(change->form.body, "_ds=1&user=ops&_de=1");
    }
  }
  // A form that cannot be made sends nothing either, and says why.
  int refusals = 0;
  int noKey = 0;
  EXPECT_FALSE(switch_cgi::accountChange({QStringLiteral("add"), QStringLiteral("ops"), QStringLiteral("pw"), QStringLiteral("1"),
                                          false, true, QString(), QStringLiteral("10001"), QStringLiteral("KX1 ")},
                                         [&] { ++refusals; }, [&] { ++noKey; })
                   .has_value());
  EXPECT_EQ(refusals, 0);
  EXPECT_EQ(noKey, 1);
}

TEST(SwitchCgiAccountChange, DroppingAnAccountKeepsEveryOtherEntryInOrder) {
  Json users = Json::array({Json{{"user", "ops"}, {"priv", 15}}, Json{{"user", "guest"}}, Json("ops"), Json{{"name", "ops"}},
                            Json{{"user", "ops"}}, Json{{"user", "ops team"}}});
  switch_cgi::dropAccount(users, QStringLiteral("ops"));
  EXPECT_EQ(users, Json::array({Json{{"user", "guest"}}, Json("ops"), Json{{"name", "ops"}}, Json{{"user", "ops team"}}}));
}

}  // namespace switch_cgi_forms_test
}  // namespace brelo
