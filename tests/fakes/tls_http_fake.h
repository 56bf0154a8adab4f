#pragma once
// A loopback HTTPS device with a self-signed certificate made at start (a
// fresh key pair each time), for tests of certificate checks and redirects.
// Answers every request with 200 and a fixed body (or a redirect set for its
// path), then closes the connection.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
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
  // Requests for `path` get a redirect to `location`.
  void redirect(const QByteArray& path, const QByteArray& location, int status = 302);
  // Request targets (path and query) in the order received.
  const QList<QByteArray>& targets() const { return m_targets; }

 private:
  void handleConnection();

  QSslServer m_server;
  QSslCertificate m_certificate;
  QSslKey m_key;
  QByteArray m_body = "secure";
  int m_requests = 0;
  QList<QByteArray> m_targets;
  QMap<QByteArray, QPair<int, QByteArray>> m_redirects;
};

}  // namespace brelo::test
