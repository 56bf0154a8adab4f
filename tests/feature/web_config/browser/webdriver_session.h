#pragma once
// A headless Chromium driven through ChromeDriver's WebDriver HTTP API, both
// on loopback. The calls wait on the test's event loop, so servers of the
// test process keep answering the browser meanwhile.
#include <chrono>
#include <optional>

#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "common/json.h"

namespace brelo::test {

class WebDriverSession {
 public:
  WebDriverSession();
  ~WebDriverSession();

  // Starts chromedriver and a browser session; false with error() otherwise.
  bool start();
  QString error() const { return m_error; }

  bool navigate(const QString& url);
  std::optional<QString> findElement(const QString& css);
  bool click(const QString& css);
  bool type(const QString& css, const QString& text);
  // The value the script returns (its JSON).
  std::optional<Json> execute(const QString& script);
  // The text of an open alert, waiting for one up to the time.
  std::optional<QString> waitForAlert(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool acceptAlert();
  std::optional<QByteArray> screenshotPng();

 private:
  // Starts chromedriver on a free loopback port and waits for it to answer.
  bool startDriver();
  void stopDriver();
  // One WebDriver command: its "value", or none (error() tells why).
  std::optional<Json> command(const QByteArray& method, const QString& path, const Json& body = Json(),
                              std::chrono::milliseconds timeout = std::chrono::seconds(30));

  QNetworkAccessManager m_net;
  QProcess m_driver;
  QTemporaryDir m_profile;
  quint16 m_port = 0;
  QString m_session;
  QString m_error;
};

}  // namespace brelo::test
