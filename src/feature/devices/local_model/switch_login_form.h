#pragma once
// The login form of the managed switches' CGI web API:
// "_ds=1&username=<user>&password=<password>&_de=1", the password RSA-encrypted
// under the modulus the switch reported, or as typed when it reported none.
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QString>

#include "common/device_driver.h"
#include "common/json_fwd.h"

namespace brelo {

// The session end of the switches' CGI API: a GET, though on the write script.
inline constexpr const char* kSwitchLogoutPath = "/cgi/set.cgi?cmd=home_logout";

// Raises RsaEncryptError when the modulus is not usable.
QString switchLoginForm(const QString& user, const QString& password, const QString& modulusHex,
                        const QString& exponentHex);

// The modulus of a "home_login" answer's "data": its text, or a marker that
// makes the encryption raise when the switch gave none, so the password never
// travels in the clear by accident. Empty optional: "data" is missing or the
// modulus is neither text nor null.
std::optional<QString> switchLoginModulus(const Json& reply);

// The switch list of a multi-unit settings document ("options", "switches");
// an empty list when it is absent or not a list.
Json switchListOf(const Json& settings);

// Ends the session on every usable switch of the list, one after another:
// 1 when all answered 200, otherwise 0 (another status) or -1 (a failed
// request) from the last switch that did not.
QCoro::Task<int> logoutSwitchList(Json switches);

// The three exchanges of the switches' login, each logged under `logName`
// ("KX519", ...) when it fails:
// the GET of the login query: 1 when `take` accepts the decoded 200 answer,
// 0 for another status, -1 for a failed request or an answer `take` refuses;
QCoro::Task<int> fetchSwitchLoginReply(QString url, std::function<bool(const Json&)> take, QString logName);
// the POST of the login token: 1 for status 200, 0 for another, -1 when it failed;
QCoro::Task<int> postSwitchLoginToken(QString url, QByteArray body, QString contentType, QString logName);
// the session check: failed for a status other than 200, nameOrPassError for
// {"reason": "notAuth"}, success otherwise (exception for a non-object answer
// when `requireObject`), exception for a failed request or undecodable body.
QCoro::Task<ConnResult> checkSwitchSession(QString url, bool requireObject, QString logName);

}  // namespace brelo
