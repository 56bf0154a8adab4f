// The KX-655 accounts dialogs' rules: locked accounts, the limit of seven
// and the details form's checks.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx655/accounts.h"
#include "feature/devices/kx655/device.h"

using namespace brelo;
using namespace brelo::kx655;

namespace accounts_test {

namespace kx655_accounts_test {

std::unique_ptr<Device> withAccounts(int count) {
  auto d = std::make_unique<Device>();
  d->item.username = "operator";
  Json users = Json::array({Json{{"user", "admin"}, {"priv", 15}}, Json{{"user", "operator"}, {"priv", 1}}});
  for (int i = 2; i < count; ++i) users.push_back(Json{{"user", "guest" + std::to_string(i)}, {"priv", 1}});
  d->settings()["1"]["/cgi/get.cgi?cmd=sys_acct"]["data"]["users"] = users;
  return d;
}

}  // namespace kx655_accounts_test
using namespace kx655_accounts_test;

TEST(Kx655Accounts, LockedAccountsAndTheLimit) {
  auto d = withAccounts(3);
  const auto list = accountList(*d);
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0].label(), "Admin");
  EXPECT_EQ(list[1].label(), "User");
  EXPECT_TRUE(accountLocked(*d, "admin"));
  EXPECT_TRUE(accountLocked(*d, "operator"));  // the driver's own login
  EXPECT_FALSE(accountLocked(*d, "guest2"));
  EXPECT_FALSE(accountsFull(*d));
  EXPECT_TRUE(accountsFull(*withAccounts(7)));
}

TEST(Kx655Accounts, DetailsChecks) {
  auto d = withAccounts(3);
  struct Case {
    bool adding;
    const char* name;
    const char* password;
    const char* nameError;
    const char* passwordError;
  };
  const Case cases[] = {
      {true, "", "", "Please enter a name", "Please enter a password"},
      {true, "guest2", "secret", "User already exists", ""},
      {false, "guest2", "secret", "", ""},  // editing keeps its own name
      {true, "new", "1234", "", "Length >= 5"},
      {true, "new", "12345", "", ""},
  };
  for (const Case& c : cases) {
    const UserDetailsCheck check = checkUserDetails(*d, c.adding, c.name, c.password);
    EXPECT_EQ(check.nameError, c.nameError) << c.name;
    EXPECT_EQ(check.passwordError, c.passwordError) << c.password;
  }
}

}  // namespace accounts_test
