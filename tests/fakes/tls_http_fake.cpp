#include "fakes/tls_http_fake.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QSslConfiguration>
#include <QSslSocket>

namespace brelo::test {

namespace tls_fake_detail {

QByteArray bioBytes(BIO* bio) {
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  return QByteArray(data, static_cast<qsizetype>(n));
}

// A P-256 key and a self-signed certificate for it, both as PEM.
std::pair<QByteArray, QByteArray> makeSelfSigned() {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  if (!key || !cert) throw std::runtime_error("no key or certificate");
  static long serial = 1;
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("test-device"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) throw std::runtime_error("cannot sign");
  std::unique_ptr<BIO, decltype(&BIO_free)> certBio(BIO_new(BIO_s_mem()), BIO_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_X509(certBio.get(), cert.get());
  PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  return {bioBytes(certBio.get()), bioBytes(keyBio.get())};
}

}  // namespace tls_fake_detail

TlsHttpFake::TlsHttpFake(QObject* parent) : QObject(parent) {
  regenerateCertificate();
  connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &TlsHttpFake::handleConnection);
}

void TlsHttpFake::regenerateCertificate() {
  const auto [certPem, keyPem] = tls_fake_detail::makeSelfSigned();
  m_certificate = QSslCertificate(certPem, QSsl::Pem);
  m_key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificate(m_certificate);
  config.setPrivateKey(m_key);
  config.setPeerVerifyMode(QSslSocket::VerifyNone);
  m_server.setSslConfiguration(config);
}

bool TlsHttpFake::listen(const QHostAddress& address, quint16 port) { return m_server.listen(address, port); }

QString TlsHttpFake::url(const QString& path) const {
  return QStringLiteral("https://%1:%2%3").arg(host()).arg(port()).arg(path);
}

void TlsHttpFake::redirect(const QByteArray& path, const QByteArray& location, int status) {
  m_redirects[path] = {status, location};
}

void TlsHttpFake::handleConnection() {
  while (QTcpSocket* next = m_server.nextPendingConnection()) {
    auto* socket = qobject_cast<QSslSocket*>(next);
    if (!socket) {
      next->deleteLater();
      continue;
    }
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
      // One request per connection; its body (if any) is not needed.
      if (!socket->property("head").toByteArray().contains("\r\n\r\n")) {
        socket->setProperty("head", socket->property("head").toByteArray() + socket->readAll());
        if (!socket->property("head").toByteArray().contains("\r\n\r\n")) return;
      } else {
        socket->readAll();
        return;
      }
      ++m_requests;
      const QByteArray head = socket->property("head").toByteArray();
      const QByteArray target = head.left(head.indexOf("\r\n")).split(' ').value(1);
      m_targets.append(target);
      if (const auto it = m_redirects.constFind(target.split('?').first()); it != m_redirects.constEnd()) {
        socket->write("HTTP/1.1 " + QByteArray::number(it->first) + " Redirect\r\nLocation: " + it->second +
                      "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
        socket->disconnectFromHost();
        return;
      }
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                    QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
      socket->disconnectFromHost();
    });
  }
}

}  // namespace brelo::test
