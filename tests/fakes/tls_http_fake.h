#pragma once
// A loopback HTTPS device with a self-signed certificate made at start (a
// fresh key pair each time), for tests of certificate checks. Answers every
// request with 200 and a fixed body, then closes the connection.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>

namespace brelo::test {

class TlsHttpFake : public QObject {
  Q_OBJECT
 public:
  explicit TlsHttpFake(QObject* parent = nullptr);

  bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
  QString host() const { return m_server.serverAddress().toString(); }
  quint16 port() const { return m_server.serverPort(); }
  QString url(const QString& path = QStringLiteral("/")) const;

  // A new self-signed certificate and key, used from the next connection.
  void regenerateCertificate();
  const QSslCertificate& certificate() const { return m_certificate; }
  int requestCount() const { return m_requests; }
  void setBody(const QByteArray& body) { m_body = body; }

 private:
  void handleConnection();

  QSslServer m_server;
  QSslCertificate m_certificate;
  QSslKey m_key;
  QByteArray m_body = "secure";
  int m_requests = 0;
};

}  // namespace brelo::test
