#pragma once
// Redacted forms of URLs, headers and bodies for the debug log: the log is
// shared with support staff, so cookies, authorization values, URL passwords
// and credential query values never reach it.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "common/json_fwd.h"

namespace brelo {

// What stands in the log in place of a secret value.
inline constexpr const char* kRedacted = "***";

// The URL with a user-info password and the values of credential-like query
// keys (pass, pwd, psd, token, secret, auth, session, sid, key) replaced by "***".
QString redactUrlForLog(const QString& url);
// As redactUrlForLog, with the whole query hidden ("?***"): for requests whose
// query itself carries credentials.
QString redactUrlQueryForLog(const QString& url);

// Header lines "Name: value" joined by "; ", the values of Cookie,
// Set-Cookie, Authorization and Proxy-Authorization replaced by "***".
QString redactHeadersForLog(const QList<QPair<QByteArray, QByteArray>>& headers);

// True for header names whose values are secrets.
bool isSecretHeaderName(const QByteArray& name);

// True for field or key names that look like credentials: names containing
// pass, pwd, psd, token, secret, auth, cookie, session or credential, and names
// with a word pw, pin or psk, or ending in the word key ("apiKey", "wifi_key";
// not "keyName").
bool isSecretKeyName(const QString& name);

// True for values that look like credentials whatever their key: sealed
// values, private keys, "Bearer"/"Basic" authorisations, JSON web tokens,
// long hexadecimal strings and long random-looking tokens (letters of both
// cases and digits). Ordinary words, numbers, addresses and names are not.
bool looksLikeCredential(const QString& value);

// A copy of a JSON value for the log: members under secret key names and
// text values that look like credentials become "***", at any depth.
Json redactJsonForLog(const Json& value);

// A URL path (or a URL) for the log: path segments that look like
// credentials, and every segment after a login word ("login", "logon",
// "signin", "auth") or a secret key name, become "***"; the query is
// redacted as by redactUrlForLog.
QString redactPathForLog(const QString& pathOrUrl);

// A body summarised for the log: its size only ("<N bytes>").
QString bodySizeForLog(qsizetype bytes);

// At most `limit` characters of a text, with a note of the cut.
QString clipForLog(const QString& text, qsizetype limit = 300);

}  // namespace brelo
