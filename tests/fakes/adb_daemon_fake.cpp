#include "fakes/adb_daemon_fake.h"

#include <memory>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

namespace brelo::test {

namespace {

constexpr quint32 kCnxn = 0x4e584e43, kAuth = 0x48545541, kOpen = 0x4e45504f, kOkay = 0x59414b4f,
                  kClse = 0x45534c43, kWrte = 0x45545257;

quint32 le32(const QByteArray& b, int at) {
  return quint32(quint8(b[at])) | (quint32(quint8(b[at + 1])) << 8) | (quint32(quint8(b[at + 2])) << 16) |
         (quint32(quint8(b[at + 3])) << 24);
}

// The modulus (big-endian) of an Android public-key payload: base64 of the
// 524-byte structure, a comment after a blank.
QByteArray modulusOf(const QByteArray& payload) {
  const QByteArray blob = QByteArray::fromBase64(payload.left(payload.indexOf(' ')));
  if (blob.size() != 524 || le32(blob, 0) != 64) return {};
  QByteArray be(256, '\0');
  for (int i = 0; i < 256; ++i) be[i] = blob[8 + 255 - i];
  return be;
}

}  // namespace

AdbDaemonFake::AdbDaemonFake(QObject* parent) : QObject(parent) {
  connect(&m_server, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* s = m_server.nextPendingConnection()) {
      auto* p = new Peer{s, {}, {}, {}};
      m_peers << p;
      connect(s, &QIODevice::readyRead, this, [this, p] {
        if (!p->socket) return;
        p->rx += p->socket->readAll();
        while (p->rx.size() >= 24) {
          const quint32 cmd = le32(p->rx, 0), len = le32(p->rx, 12);
          if (le32(p->rx, 20) != (cmd ^ 0xFFFFFFFFu)) {
            p->socket->abort();
            return;
          }
          if (p->rx.size() < 24 + qsizetype(len)) break;
          const QByteArray data = p->rx.mid(24, len);
          const quint32 a0 = le32(p->rx, 4), a1 = le32(p->rx, 8);
          p->rx.remove(0, 24 + len);
          onMessage(*p, cmd, a0, a1, data);
          if (!p->socket) return;
        }
      });
      connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
    }
  });
}

AdbDaemonFake::~AdbDaemonFake() { qDeleteAll(m_peers); }

bool AdbDaemonFake::listen(const QHostAddress& address, quint16 port) { return m_server.listen(address, port); }

void AdbDaemonFake::send(QTcpSocket* s, quint32 cmd, quint32 a0, quint32 a1, const QByteArray& data) {
  if (!s) return;
  QByteArray out;
  quint32 sum = 0;
  if (!zeroChecksums)
    for (char c : data) sum += quint8(c);
  for (quint32 v : {cmd, a0, a1, quint32(data.size()), sum, cmd ^ 0xFFFFFFFFu})
    for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
  s->write(out + data);
}

void AdbDaemonFake::sendToken(Peer& p) {
  p.token = QByteArray(20, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(p.token.data()), 20);
  send(p.socket, kAuth, 1, 0, p.token);
}

void AdbDaemonFake::accept(Peer& p) {
  ++handshakes;
  send(p.socket, kCnxn, 0x01000000, 256 * 1024, QByteArray("device::ro.product.name=tcl_fake;\0", 34));
}

bool AdbDaemonFake::verify(const QByteArray& token, const QByteArray& signature) {
  for (const QByteArray& modulus : allowedModuli) {
    std::unique_ptr<BIGNUM, decltype(&BN_free)> n(
        BN_bin2bn(reinterpret_cast<const unsigned char*>(modulus.constData()), int(modulus.size()), nullptr), BN_free);
    std::unique_ptr<BIGNUM, decltype(&BN_free)> e(BN_new(), BN_free);
    BN_set_word(e.get(), 65537);
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> bld(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
    OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get());
    OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get());
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(bld.get()), OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> fctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr),
                                                                     EVP_PKEY_CTX_free);
    EVP_PKEY* raw = nullptr;
    EVP_PKEY_fromdata_init(fctx.get());
    if (EVP_PKEY_fromdata(fctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) continue;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(raw, EVP_PKEY_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                    EVP_PKEY_CTX_free);
    EVP_PKEY_verify_init(ctx.get());
    EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING);
    EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha1());
    if (EVP_PKEY_verify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()), signature.size(),
                        reinterpret_cast<const unsigned char*>(token.constData()), token.size()) == 1)
      return true;
  }
  return false;
}

void AdbDaemonFake::onMessage(Peer& p, quint32 cmd, quint32 a0, quint32 a1, const QByteArray& data) {
  if (cmd == kCnxn) {
    sendToken(p);
  } else if (cmd == kAuth && a0 == 2) {
    ++signaturesChecked;
    if (verify(p.token, data)) {
      ++acceptedSignatures;
      accept(p);
    } else {
      sendToken(p);  // unknown key: ask again, the client then shows its key
    }
  } else if (cmd == kAuth && a0 == 3) {
    ++prompts;
    p.pendingKey = modulusOf(data);
    Q_EMIT prompted();
    if (approval == Approval::allow) {
      allowedModuli << p.pendingKey;
      accept(p);
    } else if (approval == Approval::deny) {
      p.socket->abort();
    }
  } else if (cmd == kOpen) {
    QString dest = QString::fromUtf8(data);
    dest.remove(QChar(0));
    if (dest.startsWith(QLatin1String("shell:"))) dest = dest.mid(6);
    commands << dest;
    Q_EMIT commandReceived();
    if (cutShell) {
      p.socket->abort();
      return;
    }
    const quint32 local = m_nextId++;
    send(p.socket, kOkay, local, a0, {});
    const QByteArray out = outputs.value(dest).toUtf8();
    if (!out.isEmpty()) send(p.socket, kWrte, local, a0, out);
    if (!holdShell) send(p.socket, kClse, local, a0, {});
  }
  Q_UNUSED(a1);
}

void AdbDaemonFake::dropConnections() {
  for (Peer* p : m_peers)
    if (p->socket) p->socket->abort();
}

void AdbDaemonFake::pressAllow() {
  for (Peer* p : m_peers)
    if (p->socket && !p->pendingKey.isEmpty()) {
      allowedModuli << p->pendingKey;
      p->pendingKey.clear();
      accept(*p);
    }
}

}  // namespace brelo::test
