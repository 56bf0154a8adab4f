#include "feature/web_config/browser/webdriver_session.h"

#include <unistd.h>

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QUrl>

#include "support/test_support.h"

namespace brelo::test {

namespace {

quint16 freeLoopbackPort() {
  QTcpServer probe;
  probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
  return probe.serverPort();
}

}  // namespace

WebDriverSession::WebDriverSession() { m_net.setProxy(QNetworkProxy::NoProxy); }

WebDriverSession::~WebDriverSession() {
  if (!m_session.isEmpty()) command("DELETE", QStringLiteral("/session/") + m_session);
  stopDriver();
}

bool WebDriverSession::startDriver() {
  // The port is free when probed but another test of a parallel run can take
  // it before chromedriver binds it (it then logs a bind failure and never
  // answers), so a driver that is not up soon is stopped and started again on
  // a fresh port.
  constexpr int kAttempts = 4;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    stopDriver();
    m_port = freeLoopbackPort();
    m_driver.setArguments({QStringLiteral("--port=%1").arg(m_port), QStringLiteral("--allowed-ips=127.0.0.1")});
    m_driver.start();
    if (!m_driver.waitForStarted(5000)) {
      m_error = QStringLiteral("chromedriver did not start: ") + m_driver.errorString();
      return false;
    }
    const bool up = waitUntil(
        [&] {
          // A short wait per probe: a driver that failed to bind leaves the
          // port to whoever holds it, which need not answer.
          return m_driver.state() == QProcess::NotRunning ||
                 command("GET", QStringLiteral("/status"), Json(), std::chrono::seconds(1)).has_value();
        },
        std::chrono::seconds(8));
    if (up && m_driver.state() == QProcess::Running) return true;
  }
  m_error = QStringLiteral("chromedriver did not answer on loopback after %1 attempts: ").arg(kAttempts) + m_error;
  return false;
}

void WebDriverSession::stopDriver() {
  if (m_driver.state() == QProcess::NotRunning) return;
  m_driver.terminate();
  if (!m_driver.waitForFinished(3000)) m_driver.kill();
  m_driver.waitForFinished(3000);
}

bool WebDriverSession::start() {
  m_driver.setProgram(QStringLiteral("chromedriver"));
  m_driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  if (!startDriver()) return false;
  QStringList args = {"--headless=new",          "--disable-gpu",        "--window-size=1280,1250",
                      "--no-first-run",          "--disable-sync",       "--disable-background-networking",
                      "--disable-component-update", "--disable-extensions", "--disable-dev-shm-usage",
                      "--user-data-dir=" + m_profile.path()};
  // The browser's sandbox refuses to run as root.
  if (geteuid() == 0) args << "--no-sandbox";
  Json options = Json::object();
  options["binary"] = "/usr/bin/chromium";
  options["args"] = args;
  Json caps = Json::object();
  caps["capabilities"]["alwaysMatch"]["browserName"] = "chrome";
  caps["capabilities"]["alwaysMatch"]["goog:chromeOptions"] = options;
  std::optional<Json> session = command("POST", QStringLiteral("/session"), caps);
  if (!session || !session->contains("sessionId")) return false;
  m_session = QString::fromStdString((*session)["sessionId"].get<std::string>());
  return true;
}

std::optional<Json> WebDriverSession::command(const QByteArray& method, const QString& path, const Json& body,
                                              std::chrono::milliseconds timeout) {
  QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
  QNetworkReply* reply = m_net.sendCustomRequest(request, method, payload);
  const bool done = waitUntil([&] { return reply->isFinished(); }, timeout);
  if (!done) reply->abort();
  const QByteArray text = reply->readAll();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  reply->deleteLater();
  if (!done) {
    m_error = QStringLiteral("WebDriver %1 %2 timed out").arg(QString::fromLatin1(method), path);
    return std::nullopt;
  }
  Json j;
  try {
    j = Json::parse(text.toStdString());
  } catch (const std::exception&) {
    m_error = QStringLiteral("WebDriver %1 %2: %3 %4").arg(QString::fromLatin1(method), path).arg(status).arg(QString::fromUtf8(text));
    return std::nullopt;
  }
  if (status != 200) {
    m_error = QStringLiteral("WebDriver %1 %2: %3 %4").arg(QString::fromLatin1(method), path).arg(status).arg(QString::fromUtf8(text.left(500)));
    return std::nullopt;
  }
  return j.contains("value") ? j["value"] : Json();
}

bool WebDriverSession::navigate(const QString& url) {
  Json body = Json::object();
  body["url"] = url;
  return command("POST", QStringLiteral("/session/%1/url").arg(m_session), body).has_value();
}

std::optional<QString> WebDriverSession::findElement(const QString& css) {
  Json body = Json::object();
  body["using"] = "css selector";
  body["value"] = css;
  std::optional<Json> v = command("POST", QStringLiteral("/session/%1/element").arg(m_session), body);
  if (!v || !v->is_object() || v->empty()) return std::nullopt;
  return QString::fromStdString(v->begin().value().get<std::string>());
}

bool WebDriverSession::click(const QString& css) {
  std::optional<QString> id = findElement(css);
  return id && command("POST", QStringLiteral("/session/%1/element/%2/click").arg(m_session, *id), Json::object());
}

bool WebDriverSession::type(const QString& css, const QString& text) {
  std::optional<QString> id = findElement(css);
  if (!id) return false;
  Json body = Json::object();
  body["text"] = text;
  return command("POST", QStringLiteral("/session/%1/element/%2/value").arg(m_session, *id), body).has_value();
}

std::optional<Json> WebDriverSession::execute(const QString& script) {
  Json body = Json::object();
  body["script"] = script;
  body["args"] = Json::array();
  return command("POST", QStringLiteral("/session/%1/execute/sync").arg(m_session), body);
}

std::optional<QString> WebDriverSession::waitForAlert(std::chrono::milliseconds timeout) {
  std::optional<QString> text;
  waitUntil(
      [&] {
        std::optional<Json> v = command("GET", QStringLiteral("/session/%1/alert/text").arg(m_session));
        if (v && v->is_string()) text = QString::fromStdString(v->get<std::string>());
        return text.has_value();
      },
      timeout);
  return text;
}

bool WebDriverSession::acceptAlert() {
  return command("POST", QStringLiteral("/session/%1/alert/accept").arg(m_session), Json::object()).has_value();
}

std::optional<QByteArray> WebDriverSession::screenshotPng() {
  std::optional<Json> v = command("GET", QStringLiteral("/session/%1/screenshot").arg(m_session));
  if (!v || !v->is_string()) return std::nullopt;
  return QByteArray::fromBase64(QByteArray::fromStdString(v->get<std::string>()));
}

}  // namespace brelo::test
