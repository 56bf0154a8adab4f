#pragma once
// The RSA web login of the managed switches' CGI API as one ladder: (drop a
// stale session,) ask for the modulus, build the encrypted login form, send
// it, then read a page only a logged-in session sees. The switch drivers
// derive from it and pick their differences in Steps.
#include <chrono>

#include <QCoroTask>
#include <QString>

#include "common/device_driver.h"
#include "common/json_fwd.h"

namespace brelo {

// The login query (answered with the modulus) and the login form's target.
inline constexpr const char* kSwitchLoginQueryPath = "/cgi/get.cgi?cmd=home_login";
inline constexpr const char* kSwitchLoginAuthPath = "/cgi/set.cgi?cmd=home_loginAuth";

class SwitchCgiLogin {
 public:
  // How the switch takes the login form.
  enum class TokenFraming {
    form,            // the form text is the body
    jsonMemberName,  // the form text is the name of the only member of a JSON object
  };

  struct Steps {
    QString logName;  // "KX519", ...: the prefix of the failure logs
    // A logout before the login query, so a stale session does not hold the login.
    bool logoutFirst = true;
    TokenFraming framing = TokenFraming::form;
    const char* checkPath = "";  // the read that shows whether the login holds
    // A check answer that decodes to no object is an exception, not a success.
    bool checkRequiresObject = false;
    // The user name (and a password sent without a modulus) percent-encoded in the form.
    bool percentEncodeForm = false;
  };

  explicit SwitchCgiLogin(Steps steps);

  // 1 done, 0 another status, -1 the request failed or the answer did not do.
  QCoro::Task<int> getModulus(QString address);
  // Takes the modulus of a "home_login" answer; false when it has no usable one.
  bool setStatusInfo(const Json& reply);
  void setToken0(const QString& user, const QString& password);
  // 1 for status 200, 0 for another, -1 when the request failed.
  QCoro::Task<int> sendToken0(QString address);

  // The whole ladder against one address: failed when the modulus or the form
  // is refused, otherwise the check read's outcome, `pause` after the form.
  // Raises when the modulus cannot be used.
  QCoro::Task<ConnResult> loginWithToken(QString address, QString user, QString password,
                                         std::chrono::milliseconds pause);

  QString modulus;
  QString exponent = QStringLiteral("10001");

 private:
  Steps m_steps;
  QString m_token0;
};

}  // namespace brelo
