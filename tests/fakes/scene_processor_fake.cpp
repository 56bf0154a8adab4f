#include "fakes/scene_processor_fake.h"

namespace brelo::test {

namespace scene_processor_fake_detail {

QString field(const char* kind, int n) { return QString::fromLatin1(kind) + QString::number(n); }

void appendSection(QByteArray& page, const char* heading, const char* kind, const QStringList& names) {
  page += "<h2>" + QByteArray(heading) + "</h2>\n<form>\n";
  for (int i = 0; i < names.size(); ++i) {
    const QByteArray id = field(kind, i + 1).toLatin1();
    page += "<div>" + QString::number(i + 1).rightJustified(3, '0').toLatin1() + " : <input id='" + id + "' name='" +
            id + "' type='text' value='" + names[i].toUtf8() + "' maxlength='16' /></div>\n";
  }
  page += "</form>\n";
}

// "3,5" -> {3, 5}; empty when a part is no number.
std::vector<int> numbers(const QString& list) {
  std::vector<int> out;
  for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int v = part.toInt(&ok);
    if (!ok) return {};
    out.push_back(v);
  }
  return out;
}

}  // namespace scene_processor_fake_detail
using namespace scene_processor_fake_detail;

SceneProcessorFake::SceneProcessorFake(const QString& address, int ports, int sceneCount)
    : DeviceFake(QStringList{address}), http(server(0)) {
  routing.assign(static_cast<size_t>(ports), kNone);
  for (int n = 1; n <= sceneCount; ++n) sceneNames << QStringLiteral("Scene %1").arg(n);
  for (int n = 1; n <= ports; ++n) inputNames << QStringLiteral("In %1").arg(n);
  for (int n = 1; n <= ports; ++n) outputNames << QStringLiteral("Out %1").arg(n);
  http.on("POST", "/login.php", [this](const HttpFakeRequest& r) { return handleLogin(r); });
  http.onText("GET", "/login.php", 200, "<html><form action='login.php'></form></html>", "text/html");
  http.on("*", "/caption.php", [this](const HttpFakeRequest& r) {
    if (auto o = overridden(r)) return *o;
    if (r.method == "POST") return handleNames(r);
    if (!authorised(r)) return HttpFakeResponse::redirect("/login.php");
    return HttpFakeResponse::text(200, captionPage(), "text/html");
  });
  http.on("GET", "/get_json_scene.php", [this](const HttpFakeRequest& r) {
    if (auto o = overridden(r)) return *o;
    if (!authorised(r)) return HttpFakeResponse::redirect("/login.php");
    if (r.query != QLatin1String("id=0")) return HttpFakeResponse::text(404, "Not Found");
    return HttpFakeResponse::text(200, routingJson(), "application/json");
  });
  http.on("GET", "/get_json_cmd.php", [this](const HttpFakeRequest& r) { return handleCommand(r); });
  http.on("GET", "/update_json_splice.php", [this](const HttpFakeRequest& r) { return handleCommand(r); });
}

std::optional<HttpFakeResponse> SceneProcessorFake::overridden(const HttpFakeRequest& r) const {
  QString key = r.path.mid(1);
  if (!r.query.isEmpty()) key += QLatin1Char('?') + r.query;
  auto it = overrides.find(key);
  if (it == overrides.end()) it = overrides.find(r.path.mid(1));
  if (it == overrides.end()) return std::nullopt;
  return it->second;
}

bool SceneProcessorFake::authorised(const HttpFakeRequest& r) const {
  if (!readsNeedCookie) return true;
  const qsizetype eq = sessionCookie.indexOf(QLatin1Char('='));
  const std::optional<QString> sent = r.cookie(sessionCookie.left(eq));
  return sent && *sent == sessionCookie.mid(eq + 1);
}

HttpFakeResponse SceneProcessorFake::handleLogin(const HttpFakeRequest& r) {
  ++logins;
  lastLoginBody = r.body;
  lastLoginForm = r.form();
  const QByteArray page = "<html><script>" + loginScript.toUtf8() + "</script></html>";
  if (lastLoginForm["username"] != user || lastLoginForm["password"] != password)
    return HttpFakeResponse::text(200, "<html><script>var mx_login=0;</script></html>", "text/html");
  HttpFakeResponse answer = HttpFakeResponse::redirect("/index.php");
  answer.body = page;
  return answer.withHeader("Set-Cookie", sessionCookie.toLatin1() + "; path=/");
}

HttpFakeResponse SceneProcessorFake::handleNames(const HttpFakeRequest& r) {
  lastNamesBody = r.body;
  lastNamesForm = r.form();
  auto take = [this](const char* kind, QStringList& names) {
    for (int i = 0; i < names.size(); ++i) {
      auto it = lastNamesForm.find(field(kind, i + 1));
      if (it != lastNamesForm.end()) names[i] = it->second;
    }
  };
  take("scene", sceneNames);
  take("input", inputNames);
  take("output", outputNames);
  return HttpFakeResponse::text(200, captionPage(), "text/html");
}

HttpFakeResponse SceneProcessorFake::handleCommand(const HttpFakeRequest& r) {
  if (auto o = overridden(r)) return *o;
  commands << r.query;
  const int outputs = static_cast<int>(routing.size());
  std::map<QString, QString> query;
  for (const QString& pair : r.query.split(QLatin1Char('&'))) {
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    if (eq > 0) query[pair.left(eq)] = pair.mid(eq + 1);
  }
  const auto bad = [] { return HttpFakeResponse::text(400, "{\"result\":\"error\"}", "application/json"); };
  const auto ok = [] { return HttpFakeResponse::text(200, "{\"result\":\"ok\"}", "application/json"); };
  if (r.path == QLatin1String("/update_json_splice.php")) {
    bool valid = false;
    const int scene = query["mx_scene_sel"].toInt(&valid);
    if (!valid || query["action"] != QLatin1String("save")) return bad();
    splices.push_back(scene);
    return ok();
  }
  const QString cmd = query["cmd"];
  const QString prm = query["prm"];
  const std::vector<int> values = numbers(prm);
  if (cmd == QLatin1String("a2a")) {
    for (int o = 0; o < outputs; ++o) routing[static_cast<size_t>(o)] = o;
  } else if (cmd == QLatin1String("a2n")) {
    routing.assign(routing.size(), kNone);
  } else if (cmd == QLatin1String("o2a") && values.size() == 1) {
    routing.assign(routing.size(), values[0]);
  } else if (cmd == QLatin1String("o2ox") && values.size() == 2 && prm.endsWith(QLatin1Char(','))) {
    // "o,o,": the output (counted from 1) loses its source.
    if (values[0] != values[1] || values[0] < 1 || values[0] > outputs) return bad();
    routing[static_cast<size_t>(values[0] - 1)] = kNone;
  } else if (cmd == QLatin1String("o2ox") && values.size() == 2) {
    if (values[1] < 0 || values[1] >= outputs) return bad();
    routing[static_cast<size_t>(values[1])] = values[0];
  } else if ((cmd == QLatin1String("load") || cmd == QLatin1String("save")) && values.size() == 1) {
    if (cmd == QLatin1String("save")) scenes[values[0]] = routing;
    else if (auto it = scenes.find(values[0]); it != scenes.end()) routing = it->second;
    else routing.assign(routing.size(), kNone);
  } else {
    return bad();
  }
  return ok();
}

QByteArray SceneProcessorFake::captionPage() const {
  QByteArray page = "<html><body>\n";
  appendSection(page, "Scene", "scene", sceneNames);
  appendSection(page, "Input", "input", inputNames);
  appendSection(page, "Output", "output", outputNames);
  return page + "</body></html>\n";
}

QByteArray SceneProcessorFake::routingJson() const {
  if (routingBody) return *routingBody;
  QByteArray out = "[";
  for (size_t i = 0; i < routing.size(); ++i) out += (i ? "," : "") + QByteArray::number(routing[i]);
  return out + "]";
}

}  // namespace brelo::test
