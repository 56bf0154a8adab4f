#pragma once
// A managed switch's CGI web login on loopback: hands out the modulus of its
// own RSA key, checks the login form (form or JSON framing) with the private
// half, and answers the check read with data or "notAuth".
#include <map>

#include <QByteArray>
#include <QString>

#include "fakes/http_fake.h"
#include "fakes/rsa_test_key.h"

namespace brelo::test {

struct CgiSwitchFake {
  explicit CgiSwitchFake(const QString& address, QString checkCommand, bool jsonLogin = false);

  HttpFake http;
  RsaTestKey key;
  QString checkCommand;  // the get.cgi command that shows whether the login holds
  bool jsonLogin;        // the form arrives as the only member name of a JSON object
  QString user = QStringLiteral("admin");
  QByteArray password = "s3cret-pass";
  QByteArray modulusData;  // the "data" member of the home_login answer; default: the key's modulus
  int loginQueryStatus = 200;
  int authStatus = 200;
  int checkStatus = 200;
  QByteArray checkBody;  // empty: data when logged in, notAuth otherwise
  int logoutStatus = 200;
  bool loggedIn = false;
  int logins = 0;            // login forms received
  std::map<QString, QString> lastForm;
  QByteArray lastBody;
  QByteArray lastClearPassword;
};

}  // namespace brelo::test
