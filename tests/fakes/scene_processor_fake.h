#pragma once
// The KX-209/KX-990/KX-939 scene processor's web interface on loopback: the
// form login on "/login.php" (302 with a session cookie, or the login page
// again), the names form "caption.php" (read as HTML, written by POST), the
// routing as JSON, and the command pages that route, bulk-route, take an
// output off and load and save scenes. It keeps its routing, names and
// scenes, so a write shows in the next read. Request log and faults come
// from DeviceFake.
#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "fakes/device_fake.h"
#include "fakes/http_fake.h"

namespace brelo::test {

struct SceneProcessorFake : DeviceFake {
  // `ports` inputs and as many outputs, 40 scenes.
  explicit SceneProcessorFake(const QString& address, int ports = 18, int scenes = 40);

  HttpFake& http;
  QString user = QStringLiteral("admin");
  QString password = QStringLiteral("admin");
  QString sessionCookie = QStringLiteral("PHPSESSID=5c3e9a");
  // The page variables the login page carries.
  QString loginScript = QStringLiteral("var mx_port=18;var mx_scene=40;var mx_key='k';var mx_login=1;");
  // Status reads answer 302 to the login page without the session cookie.
  bool readsNeedCookie = true;

  static constexpr int kNone = 65535;
  std::vector<int> routing;  // per output: the input from 0, or kNone
  QStringList sceneNames;
  QStringList inputNames;
  QStringList outputNames;
  // Scene number -> routing stored on the device.
  std::map<int, std::vector<int>> scenes;
  std::vector<int> splices;  // scene numbers of the "update_json_splice" saves

  // Answers by path (with the query, as in the request line without "/"):
  // replace the device's own reply.
  std::map<QString, HttpFakeResponse> overrides;
  // Replaces the routing JSON text the device answers (a device that sends
  // text, nulls or a longer list).
  std::optional<QByteArray> routingBody;

  int logins = 0;
  std::map<QString, QString> lastLoginForm;
  QByteArray lastLoginBody;
  QByteArray lastNamesBody;
  std::map<QString, QString> lastNamesForm;
  QStringList commands;  // the queries of the command pages, in order

  QByteArray captionPage() const;
  QByteArray routingJson() const;

 private:
  HttpFakeResponse handleLogin(const HttpFakeRequest& r);
  HttpFakeResponse handleCommand(const HttpFakeRequest& r);
  HttpFakeResponse handleNames(const HttpFakeRequest& r);
  bool authorised(const HttpFakeRequest& r) const;
  std::optional<HttpFakeResponse> overridden(const HttpFakeRequest& r) const;
};

}  // namespace brelo::test
