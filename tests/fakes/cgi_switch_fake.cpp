#include "fakes/cgi_switch_fake.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace brelo::test {

CgiSwitchFake::CgiSwitchFake(const QString& address, QString check, bool json)
    : http(QHostAddress(address)), checkCommand(std::move(check)), jsonLogin(json) {
  modulusData = "{\"modulus\":\"" + key.modulusHex().toLatin1() + "\"}";
  http.on("GET", "/cgi/get.cgi", [this](const HttpFakeRequest& r) {
    if (r.query == "cmd=home_login")
      return HttpFakeResponse::text(loginQueryStatus, "{\"data\":" + modulusData + "}", "application/json");
    if (r.query != "cmd=" + checkCommand) return HttpFakeResponse::text(404, "{}");
    if (!checkBody.isEmpty()) return HttpFakeResponse::text(checkStatus, checkBody, "application/json");
    return HttpFakeResponse::text(checkStatus, loggedIn ? "{\"data\":{\"mode\":1}}" : "{\"reason\":\"notAuth\"}",
                                  "application/json");
  });
  http.on("*", "/cgi/set.cgi", [this](const HttpFakeRequest& r) {
    if (r.query == "cmd=home_logout") {
      loggedIn = false;
      return HttpFakeResponse::text(logoutStatus, "{}");
    }
    ++logins;
    lastBody = r.body;
    QString form = QString::fromLatin1(r.body);
    if (jsonLogin) {
      const QJsonObject object = QJsonDocument::fromJson(r.body).object();
      form = object.size() == 1 ? object.keys().first() : QString();
    }
    lastForm.clear();
    for (const QString& pair : form.split('&')) {
      const qsizetype eq = pair.indexOf('=');
      lastForm[pair.left(eq)] = pair.mid(eq + 1);
    }
    // The password arrives percent-encoded Base64, or as typed without a modulus.
    const QString sent = lastForm["password"];
    lastClearPassword = modulusData.contains("\"\"") ? sent.toLatin1() : key.decrypt(sent);
    loggedIn = lastForm["_ds"] == "1" && lastForm["_de"] == "1" && lastForm["username"] == user &&
               lastClearPassword == password;
    return HttpFakeResponse::text(authStatus, "{}");
  });
}

}  // namespace brelo::test
