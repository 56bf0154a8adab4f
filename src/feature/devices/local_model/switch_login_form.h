#pragma once
// The login form of the managed switches' CGI web API:
// "_ds=1&username=<user>&password=<password>&_de=1", the password RSA-encrypted
// under the modulus the switch reported, or as typed when it reported none.
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo {

// Raises RsaEncryptError when the modulus is not usable.
QString switchLoginForm(const QString& user, const QString& password, const QString& modulusHex,
                        const QString& exponentHex);

// The modulus of a "home_login" answer's "data": its text, or a marker that
// makes the encryption raise when the switch gave none, so the password never
// travels in the clear by accident. Empty optional: "data" is missing or the
// modulus is neither text nor null.
std::optional<QString> switchLoginModulus(const Json& reply);

}  // namespace brelo
