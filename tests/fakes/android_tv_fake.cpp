#include "fakes/android_tv_fake.h"

#include <memory>
#include <string>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/unknown_field_set.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <QCryptographicHash>
#include <QSslConfiguration>
#include <QSslSocket>

namespace brelo::test {

namespace pb = google::protobuf;

namespace {

struct PeerKeys {
  QSslCertificate cert;
  QSslKey key;
};

PeerKeys makeTvCertificate() {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(2048), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 4242);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("fake-android-tv"), -1, -1,
                             0);
  X509_set_issuer_name(cert.get(), name);
  X509_sign(cert.get(), key.get(), EVP_sha256());
  std::unique_ptr<BIO, decltype(&BIO_free_all)> cb(BIO_new(BIO_s_mem()), BIO_free_all);
  std::unique_ptr<BIO, decltype(&BIO_free_all)> kb(BIO_new(BIO_s_mem()), BIO_free_all);
  PEM_write_bio_X509(cb.get(), cert.get());
  PEM_write_bio_PrivateKey(kb.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  char* c = nullptr;
  char* k = nullptr;
  const long cn = BIO_get_mem_data(cb.get(), &c);
  const long kn = BIO_get_mem_data(kb.get(), &k);
  return {QSslCertificate(QByteArray(c, int(cn))), QSslKey(QByteArray(k, int(kn)), QSsl::Rsa)};
}

// Modulus and exponent of a DER certificate, minimal big-endian bytes.
QByteArray rsaNumbers(const QByteArray& der) {
  const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
  std::unique_ptr<X509, decltype(&X509_free)> cert(d2i_X509(nullptr, &p, der.size()), X509_free);
  if (!cert) return {};
  EVP_PKEY* key = X509_get0_pubkey(cert.get());
  QByteArray out;
  for (const char* name : {OSSL_PKEY_PARAM_RSA_N, OSSL_PKEY_PARAM_RSA_E}) {
    BIGNUM* bn = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &bn) != 1) return {};
    QByteArray bytes(BN_num_bytes(bn), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(bn);
    out += bytes;
  }
  return out;
}

QByteArray encode(const std::function<void(pb::io::CodedOutputStream&)>& write) {
  std::string out;
  {
    pb::io::StringOutputStream sos(&out);
    pb::io::CodedOutputStream cos(&sos);
    write(cos);
  }
  return QByteArray(out.data(), qsizetype(out.size()));
}

std::unique_ptr<pb::UnknownFieldSet> parse(const QByteArray& bytes) {
  auto set = std::make_unique<pb::UnknownFieldSet>();
  if (!set->ParseFromArray(bytes.constData(), int(bytes.size()))) return nullptr;
  return set;
}

const pb::UnknownField* fieldOf(const pb::UnknownFieldSet& set, int number) {
  for (int i = 0; i < set.field_count(); ++i)
    if (set.field(i).number() == number) return &set.field(i);
  return nullptr;
}

QByteArray inner(const pb::UnknownField* f) {
  if (!f || f->type() != pb::UnknownField::TYPE_LENGTH_DELIMITED) return {};
  const std::string& s = f->length_delimited();
  return QByteArray(s.data(), qsizetype(s.size()));
}

qint64 varintOf(const QByteArray& message, int number, qint64 fallback = 0) {
  const auto set = parse(message);
  const pb::UnknownField* f = set ? fieldOf(*set, number) : nullptr;
  return f && f->type() == pb::UnknownField::TYPE_VARINT ? qint64(f->varint()) : fallback;
}

}  // namespace

QByteArray AndroidTvFake::varintField(int number, quint64 value) {
  return encode([&](pb::io::CodedOutputStream& o) {
    o.WriteTag(quint32(number) << 3);
    o.WriteVarint64(value);
  });
}

QByteArray AndroidTvFake::bytesField(int number, const QByteArray& bytes) {
  return encode([&](pb::io::CodedOutputStream& o) {
    o.WriteTag((quint32(number) << 3) | 2);
    o.WriteVarint32(quint32(bytes.size()));
    o.WriteRaw(bytes.constData(), int(bytes.size()));
  });
}

QByteArray AndroidTvFake::frameOf(const QByteArray& message) {
  return encode([&](pb::io::CodedOutputStream& o) {
    o.WriteVarint32(quint32(message.size()));
    o.WriteRaw(message.constData(), int(message.size()));
  });
}

QList<QByteArray> AndroidTvFake::takeFrames(QByteArray& buffer) {
  QList<QByteArray> out;
  while (!buffer.isEmpty()) {
    pb::io::CodedInputStream in(reinterpret_cast<const quint8*>(buffer.constData()), int(buffer.size()));
    quint32 len = 0;
    if (!in.ReadVarint32(&len)) break;
    const int prefix = in.CurrentPosition();
    if (buffer.size() - prefix < qsizetype(len)) break;
    out << buffer.mid(prefix, len);
    buffer.remove(0, prefix + len);
  }
  return out;
}

AndroidTvFake::AndroidTvFake(QObject* parent) : QObject(parent) {
  const PeerKeys keys = makeTvCertificate();
  m_cert = keys.cert;
  m_key = keys.key;
  for (QSslServer* server : {&m_pairing, &m_remoteServer}) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(m_cert);
    config.setPrivateKey(m_key);
    config.setPeerVerifyMode(QSslSocket::QueryPeer);
    server->setSslConfiguration(config);
    server->setHandshakeTimeout(5000);
    connect(server, &QSslServer::sslErrors, this,
            [](QSslSocket* s, const QList<QSslError>&) { s->ignoreSslErrors(); });
  }
  connect(&m_pairing, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (auto* s = qobject_cast<QSslSocket*>(m_pairing.nextPendingConnection())) handlePairing(s);
  });
  connect(&m_remoteServer, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (auto* s = qobject_cast<QSslSocket*>(m_remoteServer.nextPendingConnection())) handleRemote(s);
  });
}

AndroidTvFake::~AndroidTvFake() = default;

bool AndroidTvFake::listen(const QHostAddress& address, quint16 pairingPort, quint16 remotePort) {
  m_address = address;
  m_pairingPort = pairingPort;
  m_remotePort = remotePort;
  return m_pairing.listen(address, pairingPort) && m_remoteServer.listen(address, remotePort);
}

void AndroidTvFake::setPingEvery(int ms) {
  if (!m_pinger) {
    m_pinger = new QTimer(this);
    connect(m_pinger, &QTimer::timeout, this, [this] {
      if (!m_silent) sendPingRequest(std::nullopt);
    });
  }
  m_pinger->stop();
  if (ms > 0) m_pinger->start(ms);
}

void AndroidTvFake::goSilent() {
  m_silent = true;
  m_pairing.close();
  m_remoteServer.close();
}

void AndroidTvFake::comeBack() {
  m_silent = false;
  if (!m_pairing.isListening()) m_pairing.listen(m_address, m_pairingPort);
  if (!m_remoteServer.isListening()) m_remoteServer.listen(m_address, m_remotePort);
}

QString AndroidTvFake::fingerprint() const {
  return QString::fromLatin1(QCryptographicHash::hash(m_cert.toDer(), QCryptographicHash::Sha1).toHex());
}

QByteArray AndroidTvFake::pairingReply(int status, std::optional<int> payloadField) const {
  QByteArray m = varintField(1, 2);
  if (!omitStatus) m += varintField(2, quint64(status));
  if (payloadField) m += bytesField(*payloadField, {});
  return frameOf(m);
}

QByteArray AndroidTvFake::expectedSecret(const QByteArray& clientDer, const QString& code) const {
  QCryptographicHash sha(QCryptographicHash::Sha256);
  sha.addData(rsaNumbers(clientDer));
  sha.addData(rsaNumbers(m_cert.toDer()));
  sha.addData(QByteArray::fromHex(code.mid(2).toLatin1()));
  return sha.result();
}

void AndroidTvFake::handlePairing(QSslSocket* s) {
  ++pairingConnections;
  s->setParent(this);
  if (s->peerCertificate().isNull()) {  // a client certificate is required
    s->abort();
    return;
  }
  auto buffer = std::make_shared<QByteArray>();
  connect(s, &QIODevice::readyRead, this, [this, s, buffer] {
    *buffer += s->readAll();
    for (const QByteArray& m : takeFrames(*buffer)) onPairingMessage(s, m);
  });
  connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
}

void AndroidTvFake::onPairingMessage(QSslSocket* s, const QByteArray& message) {
  const auto set = parse(message);
  if (!set) return;
  int step = 0;
  for (int n : {10, 20, 30, 40})
    if (fieldOf(*set, n)) step = n;
  pairingSteps << step;
  if (silentPairing) return;
  switch (step) {
    case 10: s->write(pairingReply(earlyStatus, 11)); break;
    case 20: s->write(pairingReply(earlyStatus, 20)); break;
    case 30: {
      // The code: the digest's first byte, then two random bytes that enter it.
      unsigned char tail[2];
      RAND_bytes(tail, 2);
      const QString tailHex = QString::fromLatin1(QByteArray(reinterpret_cast<char*>(tail), 2).toHex()).toUpper();
      const QByteArray digest = expectedSecret(s->peerCertificate().toDer(), QStringLiteral("00") + tailHex);
      shownCode = QString::fromLatin1(digest.left(1).toHex()).toUpper() + tailHex;
      s->write(pairingReply(earlyStatus, 31));
      Q_EMIT codeShown(shownCode);
      break;
    }
    case 40: {
      const QByteArray secret = inner(fieldOf(*parse(inner(fieldOf(*set, 40))), 1));
      const bool good = secret == expectedSecret(s->peerCertificate().toDer(), shownCode);
      if (good && secretStatus == 200) {
        ++secretsAccepted;
        m_pairedClients.insert(s->peerCertificate().toDer());
        s->write(pairingReply(200, 41));
      } else {
        s->write(pairingReply(good ? secretStatus : 402, std::nullopt));
      }
      break;
    }
    default: s->write(pairingReply(400, std::nullopt)); break;
  }
}

void AndroidTvFake::handleRemote(QSslSocket* s) {
  ++remoteConnections;
  s->setParent(this);
  if (s->peerCertificate().isNull() ||
      (requirePairedClient && !m_pairedClients.contains(s->peerCertificate().toDer()))) {
    s->abort();
    return;
  }
  // A client on a new connection has left the hung ones.
  for (const QPointer<QSslSocket>& h : std::as_const(m_hung))
    if (h) {
      h->blockSignals(false);
      h->abort();
      h->deleteLater();
    }
  m_hung.clear();
  m_remote = s;
  auto buffer = std::make_shared<QByteArray>();
  connect(s, &QIODevice::readyRead, this, [this, s, buffer] {
    *buffer += s->readAll();
    for (const QByteArray& m : takeFrames(*buffer)) onRemoteMessage(s, m);
  });
  connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
  if (sendConfigure) sendConfigureRequest(tvFeatures);
  else if (started) sendStart(*started);
}

void AndroidTvFake::onRemoteMessage(QSslSocket* s, const QByteArray& message) {
  if (m_silent) return;
  const auto set = parse(message);
  if (!set) return;
  for (int i = 0; i < set->field_count(); ++i) {
    const pb::UnknownField& f = set->field(i);
    const QByteArray body = inner(&f);
    RemoteEvent e{f.number(), 0, {}};
    switch (f.number()) {
      case 1:
        e.value = varintOf(body, 1);
        // The client answered the configure: make it active.
        s->write(frameOf(bytesField(2, {})));
        break;
      case 2:
        e.value = varintOf(body, 1);
        if (started) s->write(frameOf(bytesField(40, varintField(1, quint64(*started)))));
        break;
      case 9:
      case 10: e.value = varintOf(body, 1); break;
      case 21: {
        const auto t = parse(body);
        const auto edit = parse(inner(t ? fieldOf(*t, 3) : nullptr));
        const auto state = parse(inner(edit ? fieldOf(*edit, 2) : nullptr));
        e.text = QString::fromUtf8(inner(state ? fieldOf(*state, 3) : nullptr));
        e.value = varintOf(body, 1) * 1000 + varintOf(body, 2);  // ime * 1000 + field
        break;
      }
      case 90: e.text = QString::fromUtf8(inner(fieldOf(*parse(body), 1))); break;
      default: break;
    }
    events << e;
  }
  Q_EMIT remoteEvent();
}

void AndroidTvFake::sendRaw(const QByteArray& bytes) {
  if (m_remote && !m_silent) m_remote->write(bytes);
}

void AndroidTvFake::sendPingRequest(std::optional<qint64> value) {
  sendRaw(frameOf(bytesField(8, value ? varintField(1, quint64(*value)) : QByteArray())));
}

void AndroidTvFake::sendConfigureRequest(std::optional<qint64> features) {
  sendRaw(frameOf(bytesField(1, features ? varintField(1, quint64(*features)) : QByteArray())));
}

void AndroidTvFake::sendTextState(qint64 ime, qint64 field) {
  sendRaw(frameOf(bytesField(21, varintField(1, quint64(ime)) + varintField(2, quint64(field)))));
}

void AndroidTvFake::sendStart(int flag) { sendRaw(frameOf(bytesField(40, varintField(1, quint64(flag))))); }

void AndroidTvFake::hang() {
  if (!m_remote) return;
  m_remote->blockSignals(true);
  m_hung << m_remote;
  m_remote = nullptr;
}

void AndroidTvFake::closeRemote() {
  if (m_remote) m_remote->disconnectFromHost();
}

}  // namespace brelo::test
