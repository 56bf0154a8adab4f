#pragma once
// The write forms the switch CGI protocol shares across its families: the
// framing of every form, the account and reboot writes, and the form text
// for the log. Family-specific forms (routing, ports, presets) stay with
// their families and use the framing from here.
#include <functional>
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo::switch_cgi {

// Form framing of every write.
inline constexpr const char* kFormStart = "_ds=1&";
inline constexpr const char* kFormEnd = "&_de=1";
inline constexpr const char* kRebootMember = "_ds=1&empty=1&_de=1";

// Account and reboot commands of the write script ("/cgi/set.cgi?cmd=<command>").
inline constexpr const char* kAccountAddCommand = "sys_acctAdd";
inline constexpr const char* kAccountEditCommand = "sys_acctEdit";
inline constexpr const char* kAccountDeleteCommand = "sys_acctDel";
inline constexpr const char* kRebootCommand = "sys_reboot";

// The account changes a page asks for.
inline constexpr const char* kAccountActionAdd = "add";
inline constexpr const char* kAccountActionEdit = "edit";
inline constexpr const char* kAccountActionDelete = "delete";
// What the user reads when an account's password cannot travel encrypted.
inline constexpr const char* kPasswordNotSentText =
    "Account not changed: the switch gave no key to encrypt the password, so the password was not sent.";
enum class AccountAction { add, edit, remove };
// None for any other text.
std::optional<AccountAction> accountActionOf(const QString& action);

// The port kinds of the switch's port list ("modetype"): the switch's texts
// and the names the drivers give them.
namespace port_kinds {
inline constexpr const char* kInputText = "lang('hdmi','txtHdmiInput')";
inline constexpr const char* kOutputText = "lang('hdmi','txtHdmiOutput')";
inline constexpr const char* kMgmtText = "lang('hdmi','txtHdmiMgmt')";
inline constexpr const char* kInput = "Input";
inline constexpr const char* kOutput = "Output";
inline constexpr const char* kMgmt = "Mgmt";
}  // namespace port_kinds

// One form value, percent-encoded.
QString formValue(const QString& value);
// `encryptedPassword` is the RSA text of the password, already URI-component encoded.
QString accountBody(const QString& user, const QString& encryptedPassword, const QString& priv);
QString accountDeleteBody(const QString& user);
struct AccountForm {
  QString command;
  QString body;
};
// The command and body of an account change at privilege `level`. A new or
// changed password travels RSA-encrypted with the login's modulus (a demo
// device sends an empty one); without a usable modulus, or when encryption
// fails, there is none, logged after `logPrefix` ("KX519 ", ...).
std::optional<AccountForm> accountForm(AccountAction action, const QString& user, const std::optional<QString>& password,
                                       const QString& level, bool demo, const QString& modulus, const QString& exponent,
                                       const QString& logPrefix);
// What a driver asks to change an account with.
struct AccountRequest {
  QString action;  // "add", "edit" or "delete"
  QString user;
  std::optional<QString> password;
  QString level;
  bool demo = false;
  bool settingsLoaded = false;
  QString modulus;
  QString exponent;
  QString logPrefix;
};
struct AccountChange {
  AccountAction action;
  AccountForm form;
};
// The change a request sends: none for an unknown action, none (after
// `refuseNotLoaded`) while a real switch's settings are not read yet, none
// (after `refuseNoKey`) when a password cannot be sent encrypted.
std::optional<AccountChange> accountChange(const AccountRequest& request, const std::function<void()>& refuseNotLoaded,
                                           const std::function<void()>& refuseNoKey);
// The cached account list without the entries of `user`.
void dropAccount(Json& users, const QString& user);
// A change put into the cached account list at once (the next poll brings
// the switch's own): an added user is appended with `priv`, a removed one
// dropped, an edit leaves the list as it is.
void applyAccountChange(Json& users, AccountAction action, const QString& user, const Json& priv);
QString rebootBody();
// A form body for the log: the password value replaced.
QString redactFormForLog(const QString& body);
// True for a non-empty text of hexadecimal digits only.
bool isHexText(const QString& text);

// The forms a family's parser offers as its own (`using namespace` there).
namespace shared_forms {
using switch_cgi::accountBody;
using switch_cgi::accountDeleteBody;
using switch_cgi::formValue;
using switch_cgi::isHexText;
using switch_cgi::rebootBody;
using switch_cgi::redactFormForLog;
}  // namespace shared_forms

}  // namespace brelo::switch_cgi
