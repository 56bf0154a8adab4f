#include "fakes/tcl_lan_fake.h"

#include <memory>

#include <openssl/evp.h>

#include <QTimer>

namespace brelo::test {

TclLanFake::TclLanFake(QObject* parent) : QObject(parent) {
  connect(&m_server, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* s = m_server.nextPendingConnection()) {
      ++connections;
      m_live = s;
      auto buffer = std::make_shared<QByteArray>();
      connect(s, &QIODevice::readyRead, s, [this, s, buffer] {
        *buffer += s->readAll();
        while (buffer->size() >= 4) {
          const quint32 n = (quint32(quint8((*buffer)[0])) << 24) | (quint32(quint8((*buffer)[1])) << 16) |
                            (quint32(quint8((*buffer)[2])) << 8) | quint32(quint8((*buffer)[3]));
          if (buffer->size() < qsizetype(n) + 4) break;
          const QByteArray payload = buffer->mid(4, n);
          buffer->remove(0, n + 4);
          onFrame(s, payload);
        }
      });
      connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
    }
  });
}

bool TclLanFake::listen(const QHostAddress& address, quint16 port) { return m_server.listen(address, port); }

bool TclLanFake::encrypted() const {
  const QStringList f = reply.split(QStringLiteral(">>"));
  return f.size() >= 7 && f[6] == QLatin1String("1");
}

QByteArray TclLanFake::aes(const QByteArray& data, bool encrypt, const QByteArray& iv) {
  static const QByteArray key("qulvahodmirbeksa");
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                    reinterpret_cast<const unsigned char*>(iv.constData()), encrypt ? 1 : 0);
  // OpenSSL's own PKCS#7 padding: independent of the client's.
  QByteArray out(data.size() + 32, '\0');
  int n = 0, tail = 0;
  EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                   reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
  if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &tail) != 1) return "<bad cipher>";
  out.resize(n + tail);
  return out;
}

void TclLanFake::onFrame(QTcpSocket* s, const QByteArray& payload) {
  payloads << payload;
  const bool identity = payload.startsWith("159>>");
  const QByteArray plain = (!identity && encrypted()) ? aes(payload, false, iv) : payload;
  commands << QString::fromUtf8(plain);
  Q_EMIT command();
  if (!identity || silent) return;
  const QByteArray body = reply.toUtf8();
  if (!rawReply.isEmpty()) {
    s->write(rawReply);
    return;
  }
  const quint32 n = quint32(body.size());
  QByteArray frame;
  frame.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n)).append(body);
  if (!splitReply) {
    s->write(frame);
    return;
  }
  s->write(frame.left(4));
  QPointer<QTcpSocket> live(s);
  QTimer::singleShot(50, this, [live, frame] {
    if (live) live->write(frame.mid(4));
  });
}

void TclLanFake::dropConnection() {
  if (m_live) m_live->disconnectFromHost();
}

}  // namespace brelo::test
