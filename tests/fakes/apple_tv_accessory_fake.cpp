#include "fakes/apple_tv_accessory_fake.h"

#include <cstring>
#include <memory>

#include <QTcpServer>
#include <QTcpSocket>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

namespace brelo::test {

using Value = AppleTvAccessoryFake::Value;

namespace apple_tv_accessory_detail {

// --- the fake's own OPACK ---

void putLe(QByteArray& out, quint64 v, int n) {
  for (int i = 0; i < n; ++i) out.append(char(v >> (8 * i)));
}

void encode(const Value& v, QByteArray& out) {
  switch (v.kind) {
    case Value::null: out.append(char(0x04)); break;
    case Value::boolean: out.append(char(v.i ? 0x01 : 0x02)); break;
    case Value::integer:
      if (v.i >= 0 && v.i <= 39) out.append(char(0x08 + v.i));
      else { out.append(char(0x33)); putLe(out, quint64(v.i), 8); }
      break;
    case Value::text: {
      const QByteArray raw = v.s.toUtf8();
      out.append(char(0x61));
      putLe(out, quint64(raw.size()), 1);
      out.append(raw);
      break;
    }
    case Value::bytes:
      out.append(char(0x92));
      putLe(out, quint64(v.b.size()), 2);
      out.append(v.b);
      break;
    case Value::array:
      out.append(char(0xDF));
      for (const Value& item : v.items) encode(item, out);
      out.append(char(0x03));
      break;
    case Value::dict:
      out.append(char(0xEF));
      for (const auto& [k, val] : v.entries) {
        encode(k, out);
        encode(val, out);
      }
      out.append(char(0x03));
      break;
  }
}

struct Reader {
  const QByteArray& in;
  qsizetype at = 0;
  bool ok = true;
  int depth = 0;

  quint64 le(int n) {
    if (at + n > in.size()) {
      ok = false;
      return 0;
    }
    quint64 v = 0;
    for (int i = 0; i < n; ++i) v |= quint64(quint8(in[at + i])) << (8 * i);
    at += n;
    return v;
  }
  QByteArray take(qsizetype n) {
    if (n < 0 || at + n > in.size()) {
      ok = false;
      return {};
    }
    QByteArray b = in.mid(at, n);
    at += n;
    return b;
  }
  Value read() {
    Value v;
    if (!ok || at >= in.size() || ++depth > 64) {
      ok = false;
      return v;
    }
    const quint8 t = quint8(in[at++]);
    if (t == 0x01 || t == 0x02) {
      v.kind = Value::boolean;
      v.i = t == 0x01;
    } else if (t == 0x04) {
    } else if (t == 0x07) {
      v.kind = Value::integer;
      v.i = -1;
    } else if (t >= 0x08 && t <= 0x2F) {
      v.kind = Value::integer;
      v.i = t - 8;
    } else if (t >= 0x30 && t <= 0x33) {
      const int n = 1 << (t - 0x30);
      quint64 raw = le(n);
      if (n < 8 && (raw >> (8 * n - 1)) & 1) raw |= ~quint64(0) << (8 * n);
      v.kind = Value::integer;
      v.i = qint64(raw);
    } else if (t >= 0x40 && t <= 0x64) {
      qsizetype n = t - 0x40;
      if (t > 0x60) n = qsizetype(le(t - 0x60));
      v.kind = Value::text;
      v.s = QString::fromUtf8(take(n));
    } else if (t >= 0x70 && t <= 0x93) {
      qsizetype n = t - 0x70;
      if (t > 0x90) n = qsizetype(le(1 << (t - 0x91)));
      v.kind = Value::bytes;
      v.b = take(n);
    } else if (t >= 0xD0 && t <= 0xDF) {
      v.kind = Value::array;
      if (t == 0xDF) {
        while (ok && at < in.size() && quint8(in[at]) != 0x03) v.items.push_back(read());
        ++at;
      } else {
        for (int i = 0; i < (t & 0x0F) && ok; ++i) v.items.push_back(read());
      }
    } else if (t >= 0xE0 && t <= 0xEF) {
      v.kind = Value::dict;
      auto pair = [&] {
        Value k = read();
        Value val = read();
        v.entries.emplace_back(std::move(k), std::move(val));
      };
      if (t == 0xEF) {
        while (ok && at < in.size() && quint8(in[at]) != 0x03) pair();
        ++at;
      } else {
        for (int i = 0; i < (t & 0x0F) && ok; ++i) pair();
      }
    } else {
      ok = false;
    }
    --depth;
    return v;
  }
};

Value text(const QString& s) {
  Value v;
  v.kind = Value::text;
  v.s = s;
  return v;
}
Value integer(qint64 i) {
  Value v;
  v.kind = Value::integer;
  v.i = i;
  return v;
}
Value bytes(const QByteArray& b) {
  Value v;
  v.kind = Value::bytes;
  v.b = b;
  return v;
}
Value dict(std::vector<std::pair<QString, Value>> entries) {
  Value v;
  v.kind = Value::dict;
  for (auto& [k, val] : entries) v.entries.emplace_back(text(k), std::move(val));
  return v;
}

// --- the fake's own TLV8 ---

QByteArray tlv(const std::vector<std::pair<int, QByteArray>>& items) {
  QByteArray out;
  for (const auto& [tag, value] : items) {
    qsizetype at = 0;
    do {
      const qsizetype n = std::min<qsizetype>(255, value.size() - at);
      out.append(char(tag));
      out.append(char(n));
      out.append(value.mid(at, n));
      at += n;
    } while (at < value.size());
  }
  return out;
}

std::map<int, QByteArray> untlv(const QByteArray& in) {
  std::map<int, QByteArray> out;
  for (qsizetype at = 0; at + 2 <= in.size();) {
    const int tag = quint8(in[at]);
    const int n = quint8(in[at + 1]);
    out[tag].append(in.mid(at + 2, n));
    at += 2 + n;
  }
  return out;
}

// --- crypto straight on OpenSSL ---

const unsigned char* u(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

QByteArray sha512(const QByteArray& data) {
  QByteArray out(64, '\0');
  unsigned int n = 0;
  EVP_Digest(data.constData(), size_t(data.size()), reinterpret_cast<unsigned char*>(out.data()), &n, EVP_sha512(),
             nullptr);
  return out;
}

QByteArray random(int n) {
  QByteArray out(n, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), n);
  return out;
}

QByteArray hkdf512(const char* info, const char* salt, const QByteArray& ikm) {
  EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
  EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
  EVP_KDF_free(kdf);
  char md[] = "SHA512";
  QByteArray key = ikm, s(salt), i(info);
  OSSL_PARAM params[5];
  int p = 0;
  params[p++] = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, md, 0);
  params[p++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, key.data(), size_t(key.size()));
  if (!s.isEmpty()) params[p++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, s.data(), size_t(s.size()));
  params[p++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, i.data(), size_t(i.size()));
  params[p] = OSSL_PARAM_construct_end();
  QByteArray out(32, '\0');
  EVP_KDF_derive(ctx, reinterpret_cast<unsigned char*>(out.data()), 32, params);
  EVP_KDF_CTX_free(ctx);
  return out;
}

QByteArray nonceOf(const QByteArray& label) { return QByteArray(12 - label.size(), '\0') + label; }
QByteArray nonceOf(quint64 counter) {
  QByteArray n(12, '\0');
  for (int i = 0; i < 8; ++i) n[i] = char(counter >> (8 * i));
  return n;
}

const EVP_CIPHER* cipher() {
  static EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, "ChaCha20-Poly1305", nullptr);
  return c;
}

QByteArray seal(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& plain) {
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(c, cipher(), nullptr, u(key), u(nonce));
  int n = 0;
  if (!aad.isEmpty()) EVP_EncryptUpdate(c, nullptr, &n, u(aad), int(aad.size()));
  QByteArray out(plain.size() + 16, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  EVP_EncryptUpdate(c, o, &n, u(plain), int(plain.size()));
  EVP_EncryptFinal_ex(c, o + n, &n);
  EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_AEAD_GET_TAG, 16, o + plain.size());
  EVP_CIPHER_CTX_free(c);
  return out;
}

std::optional<QByteArray> open(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
                               const QByteArray& data) {
  if (data.size() < 16) return std::nullopt;
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(c, cipher(), nullptr, u(key), u(nonce));
  int n = 0;
  if (!aad.isEmpty()) EVP_DecryptUpdate(c, nullptr, &n, u(aad), int(aad.size()));
  QByteArray out(data.size() - 16, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  EVP_DecryptUpdate(c, o, &n, u(data), int(out.size()));
  QByteArray tag = data.right(16);
  EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_AEAD_SET_TAG, 16, tag.data());
  unsigned char rest[16];
  const bool ok = EVP_DecryptFinal_ex(c, rest, &n) == 1;
  EVP_CIPHER_CTX_free(c);
  if (!ok) return std::nullopt;
  return out;
}

EVP_PKEY* edKey(const QByteArray& seed) {
  return EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, u(seed), size_t(seed.size()));
}
QByteArray rawPublic(EVP_PKEY* k) {
  QByteArray out(32, '\0');
  size_t n = 32;
  EVP_PKEY_get_raw_public_key(k, reinterpret_cast<unsigned char*>(out.data()), &n);
  return out;
}
QByteArray sign(const QByteArray& seed, const QByteArray& msg) {
  EVP_PKEY* k = edKey(seed);
  EVP_MD_CTX* c = EVP_MD_CTX_new();
  EVP_DigestSignInit(c, nullptr, nullptr, nullptr, k);
  QByteArray sig(64, '\0');
  size_t n = 64;
  EVP_DigestSign(c, reinterpret_cast<unsigned char*>(sig.data()), &n, u(msg), size_t(msg.size()));
  EVP_MD_CTX_free(c);
  EVP_PKEY_free(k);
  return sig;
}
bool verify(const QByteArray& pub, const QByteArray& msg, const QByteArray& sig) {
  EVP_PKEY* k = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, u(pub), size_t(pub.size()));
  if (!k) return false;
  EVP_MD_CTX* c = EVP_MD_CTX_new();
  EVP_DigestVerifyInit(c, nullptr, nullptr, nullptr, k);
  const bool ok = EVP_DigestVerify(c, u(sig), size_t(sig.size()), u(msg), size_t(msg.size())) == 1;
  EVP_MD_CTX_free(c);
  EVP_PKEY_free(k);
  return ok;
}

// --- the SRP server side, on BIGNUM ---

struct BnDel {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnDel>;
Bn bn(const QByteArray& b) { return Bn(BN_bin2bn(u(b), int(b.size()), nullptr)); }
QByteArray bytesOf(const BIGNUM* v, int width = 0) {
  const int n = BN_num_bytes(v);
  QByteArray out(std::max(n, width), '\0');
  BN_bn2bin(v, reinterpret_cast<unsigned char*>(out.data()) + (out.size() - n));
  return out;
}

struct SrpServer {
  Bn N{BN_get_rfc3526_prime_3072(nullptr)};
  Bn g{BN_new()};
  Bn v, b, B;
  QByteArray salt, K;
  BN_CTX* ctx = BN_CTX_new();
  SrpServer() { BN_set_word(g.get(), 5); }
  ~SrpServer() { BN_CTX_free(ctx); }
  QByteArray pad(const BIGNUM* x) const { return bytesOf(x, 384); }

  void start(const QString& pin) {
    salt = random(16);
    const QByteArray x = sha512(salt + sha512(QByteArray("Pair-Setup:") + pin.toUtf8()));
    v.reset(BN_new());
    BN_mod_exp(v.get(), g.get(), bn(x).get(), N.get(), ctx);
    b = bn(random(32));
    const Bn k = bn(sha512(bytesOf(N.get()) + pad(g.get())));
    Bn kv(BN_new()), gb(BN_new());
    B.reset(BN_new());
    BN_mod_mul(kv.get(), k.get(), v.get(), N.get(), ctx);
    BN_mod_exp(gb.get(), g.get(), b.get(), N.get(), ctx);
    BN_mod_add(B.get(), kv.get(), gb.get(), N.get(), ctx);
  }
  // The server's proof, or none when the client's proof is wrong.
  std::optional<QByteArray> check(const QByteArray& Araw, const QByteArray& M1) {
    const Bn A = bn(Araw);
    const Bn uu = bn(sha512(pad(A.get()) + pad(B.get())));
    Bn vu(BN_new()), avu(BN_new()), S(BN_new());
    BN_mod_exp(vu.get(), v.get(), uu.get(), N.get(), ctx);
    BN_mod_mul(avu.get(), A.get(), vu.get(), N.get(), ctx);
    BN_mod_exp(S.get(), avu.get(), b.get(), N.get(), ctx);
    K = sha512(bytesOf(S.get()));
    QByteArray hn = sha512(bytesOf(N.get())), hg = sha512(bytesOf(g.get()));
    for (int i = 0; i < hn.size(); ++i) hn[i] = char(hn[i] ^ hg[i]);
    const Bn x(bn(hn));
    const QByteArray expected =
        sha512(bytesOf(x.get()) + sha512("Pair-Setup") + salt + bytesOf(A.get()) + bytesOf(B.get()) + K);
    if (expected != M1) return std::nullopt;
    return sha512(bytesOf(A.get()) + M1 + K);
  }
};

}  // namespace apple_tv_accessory_detail
using namespace apple_tv_accessory_detail;

const Value* Value::get(const QString& key) const {
  for (const auto& [k, v] : entries)
    if (k.kind == text && k.s == key) return &v;
  return nullptr;
}

struct AppleTvAccessoryFake::Session {
  QTcpSocket* socket = nullptr;
  QByteArray buffer;
  SrpServer srp;
  QByteArray setupKey;
  QByteArray xPrivate, xPublic, clientX, verifyKey;
  std::optional<QByteArray> inKey, outKey;
  quint64 inCounter = 0, outCounter = 0;
};

AppleTvAccessoryFake::AppleTvAccessoryFake(QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_edSeed(random(32)) {
  QObject::connect(m_server, &QTcpServer::newConnection, this, &AppleTvAccessoryFake::onConnection);
}

AppleTvAccessoryFake::~AppleTvAccessoryFake() {
  for (Session* s : m_sessions) {
    QObject::disconnect(s->socket, nullptr, this, nullptr);
    s->socket->abort();
    delete s;
  }
}

bool AppleTvAccessoryFake::listen(const QHostAddress& address, quint16 port) { return m_server->listen(address, port); }
QString AppleTvAccessoryFake::host() const { return m_server->serverAddress().toString(); }
quint16 AppleTvAccessoryFake::port() const { return m_server->serverPort(); }
void AppleTvAccessoryFake::close() {
  m_server->close();
  dropConnections();
}

QByteArray AppleTvAccessoryFake::publicKey() const {
  EVP_PKEY* k = edKey(m_edSeed);
  const QByteArray pub = rawPublic(k);
  EVP_PKEY_free(k);
  return pub;
}

void AppleTvAccessoryFake::keySessions(const QByteArray& clientKey, const QByteArray& accessoryKey) {
  m_sessionKeys.emplace(clientKey, accessoryKey);
}

void AppleTvAccessoryFake::dropConnections() {
  for (Session* s : m_sessions) s->socket->abort();
}

void AppleTvAccessoryFake::writeRaw(const QByteArray& raw) {
  for (Session* s : m_sessions)
    if (s->socket->state() == QAbstractSocket::ConnectedState) s->socket->write(raw);
}

void AppleTvAccessoryFake::sendEvent(const QString& name) {
  for (Session* s : m_sessions) {
    if (!s->outKey) continue;
    QByteArray body;
    encode(dict({{QStringLiteral("_i"), text(name)}, {QStringLiteral("_t"), integer(1)}}), body);
    sendFrame(s, 8, body);
  }
}

void AppleTvAccessoryFake::sendEncrypted(const QByteArray& payload) {
  for (Session* s : m_sessions)
    if (s->outKey) sendFrame(s, 8, payload);
}

void AppleTvAccessoryFake::onConnection() {
  while (QTcpSocket* socket = m_server->nextPendingConnection()) {
    ++connections;
    auto* s = new Session;
    s->socket = socket;
    if (m_sessionKeys) {
      s->inKey = m_sessionKeys->first;
      s->outKey = m_sessionKeys->second;
    }
    m_sessions.push_back(s);
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
    QObject::connect(socket, &QTcpSocket::disconnected, this, [this, s] {
      std::erase(m_sessions, s);
      s->socket->deleteLater();
      delete s;
    }, Qt::QueuedConnection);
  }
}

void AppleTvAccessoryFake::sendFrame(Session* s, quint8 type, const QByteArray& payload) {
  const bool encrypted = s->outKey && !payload.isEmpty();
  const qsizetype n = payload.size() + (encrypted ? 16 : 0);
  QByteArray frame;
  frame.append(char(type));
  frame.append(char(n >> 16));
  frame.append(char(n >> 8));
  frame.append(char(n));
  frame.append(encrypted ? seal(*s->outKey, nonceOf(s->outCounter++), frame.left(4), payload) : payload);
  s->socket->write(frame);
  s->socket->flush();
}

void AppleTvAccessoryFake::onData(Session* s) {
  s->buffer.append(s->socket->readAll());
  while (s->buffer.size() >= 4) {
    const qsizetype n = (qsizetype(quint8(s->buffer[1])) << 16) | (qsizetype(quint8(s->buffer[2])) << 8) |
                        qsizetype(quint8(s->buffer[3]));
    if (s->buffer.size() < 4 + n) return;
    const QByteArray header = s->buffer.left(4);
    QByteArray payload = s->buffer.mid(4, n);
    s->buffer.remove(0, 4 + n);
    if (s->inKey && !payload.isEmpty()) {
      const std::optional<QByteArray> plain = open(*s->inKey, nonceOf(s->inCounter++), header, payload);
      if (!plain) {
        ++decryptFailures;
        continue;
      }
      payload = *plain;
    }
    handleFrame(s, quint8(header[0]), payload);
  }
}

void AppleTvAccessoryFake::handleFrame(Session* s, quint8 type, const QByteArray& payload) {
  Reader reader{payload};
  const Value message = reader.read();
  if (!reader.ok || message.kind != Value::dict) return;
  const Value* pd = message.get(QStringLiteral("_pd"));
  if (type == 3 || type == 4) {
    if (pd && pd->kind == Value::bytes) pairSetup(s, untlv(pd->b));
  } else if (type == 5 || type == 6) {
    if (pd && pd->kind == Value::bytes) pairVerify(s, untlv(pd->b));
  } else if (type == 8) {
    request(s, message);
  }
}

void AppleTvAccessoryFake::pairSetup(Session* s, const std::map<int, QByteArray>& in) {
  auto reply = [&](const QByteArray& tlvBytes) {
    QByteArray body;
    encode(dict({{QStringLiteral("_pd"), bytes(tlvBytes)}}), body);
    sendFrame(s, 4, body);
  };
  const int state = in.count(6) && !in.at(6).isEmpty() ? quint8(in.at(6)[0]) : 0;
  if (state == 1) {
    if (setupErrorByte) {
      reply(tlv({{6, QByteArray(1, 2)}, {7, QByteArray(1, char(*setupErrorByte))}}));
      return;
    }
    s->srp.start(pin);
    reply(tlv({{6, QByteArray(1, 2)}, {2, s->srp.salt}, {3, bytesOf(s->srp.B.get())}}));
  } else if (state == 3) {
    const std::optional<QByteArray> proof =
        in.count(3) && in.count(4) ? s->srp.check(in.at(3), in.at(4)) : std::nullopt;
    if (!proof) {
      reply(tlv({{6, QByteArray(1, 4)}, {7, QByteArray(1, 2)}}));
      return;
    }
    reply(tlv({{6, QByteArray(1, 4)}, {4, *proof}}));
  } else if (state == 5 && in.count(5)) {
    s->setupKey = hkdf512("Pair-Setup-Encrypt-Info", "Pair-Setup-Encrypt-Salt", s->srp.K);
    const std::optional<QByteArray> plain = open(s->setupKey, nonceOf(QByteArray("PS-Msg05")), {}, in.at(5));
    if (!plain) {
      reply(tlv({{6, QByteArray(1, 6)}, {7, QByteArray(1, 2)}}));
      return;
    }
    const std::map<int, QByteArray> sub = untlv(*plain);
    const QByteArray controllerSign =
        hkdf512("Pair-Setup-Controller-Sign-Info", "Pair-Setup-Controller-Sign-Salt", s->srp.K);
    if (!sub.count(1) || !sub.count(3) || !sub.count(10) ||
        !verify(sub.at(3), controllerSign + sub.at(1) + sub.at(3), sub.at(10))) {
      reply(tlv({{6, QByteArray(1, 6)}, {7, QByteArray(1, 2)}}));
      return;
    }
    paired.insert(sub.at(1), sub.at(3));
    const QByteArray accessorySign =
        hkdf512("Pair-Setup-Accessory-Sign-Info", "Pair-Setup-Accessory-Sign-Salt", s->srp.K);
    const QByteArray own = publicKey();
    const QByteArray inner = tlv({{1, identifier}, {3, own}, {10, sign(m_edSeed, accessorySign + identifier + own)}});
    reply(tlv({{6, QByteArray(1, 6)}, {5, seal(s->setupKey, nonceOf(QByteArray("PS-Msg06")), {}, inner)}}));
    ++pairSetups;
  }
}

void AppleTvAccessoryFake::pairVerify(Session* s, const std::map<int, QByteArray>& in) {
  auto reply = [&](const QByteArray& tlvBytes) {
    QByteArray body;
    encode(dict({{QStringLiteral("_pd"), bytes(tlvBytes)}}), body);
    sendFrame(s, 6, body);
  };
  const int state = in.count(6) && !in.at(6).isEmpty() ? quint8(in.at(6)[0]) : 0;
  if (state == 1 && in.count(3)) {
    if (verifyErrorByte) {
      reply(tlv({{6, QByteArray(1, 2)}, {7, QByteArray(1, char(*verifyErrorByte))}}));
      return;
    }
    s->clientX = in.at(3);
    s->xPrivate = random(32);
    EVP_PKEY* own = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, u(s->xPrivate), 32);
    EVP_PKEY* peer = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, u(s->clientX), size_t(s->clientX.size()));
    s->xPublic = rawPublic(own);
    QByteArray shared(32, '\0');
    size_t n = 32;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(own, nullptr);
    EVP_PKEY_derive_init(ctx);
    EVP_PKEY_derive_set_peer(ctx, peer);
    EVP_PKEY_derive(ctx, reinterpret_cast<unsigned char*>(shared.data()), &n);
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(peer);
    EVP_PKEY_free(own);
    s->verifyKey = hkdf512("Pair-Verify-Encrypt-Info", "Pair-Verify-Encrypt-Salt", shared);
    s->inKey.reset();
    s->outKey.reset();
    // Kept aside until M3 proves the controller.
    s->setupKey = shared;
    const QByteArray id = verifyWithWrongIdentifier ? QByteArrayLiteral("00:00:00:00:00:01") : identifier;
    const QByteArray inner = tlv({{1, id}, {10, sign(m_edSeed, s->xPublic + id + s->clientX)}});
    reply(tlv({{6, QByteArray(1, 2)}, {3, s->xPublic}, {5, seal(s->verifyKey, nonceOf(QByteArray("PV-Msg02")), {}, inner)}}));
  } else if (state == 3 && in.count(5)) {
    const std::optional<QByteArray> plain = open(s->verifyKey, nonceOf(QByteArray("PV-Msg03")), {}, in.at(5));
    const std::map<int, QByteArray> sub = plain ? untlv(*plain) : std::map<int, QByteArray>{};
    const bool known = sub.count(1) && sub.count(10) && paired.contains(sub.at(1));
    if (!known || !verify(paired.value(sub.at(1)), s->clientX + sub.at(1) + s->xPublic, sub.at(10))) {
      reply(tlv({{6, QByteArray(1, 4)}, {7, QByteArray(1, 2)}}));
      return;
    }
    reply(tlv({{6, QByteArray(1, 4)}}));
    s->inKey = hkdf512("ClientEncrypt-main", "", s->setupKey);
    s->outKey = hkdf512("ServerEncrypt-main", "", s->setupKey);
    s->inCounter = s->outCounter = 0;
    ++pairVerifies;
  }
}

void AppleTvAccessoryFake::request(Session* s, const Value& message) {
  const Value* id = message.get(QStringLiteral("_i"));
  const Value* x = message.get(QStringLiteral("_x"));
  if (!id || id->kind != Value::text || !x) return;
  const QString name = id->s;
  requests << name;
  xids << x->i;
  const Value* c = message.get(QStringLiteral("_c"));
  if (name == QLatin1String("_hidC") && c) {
    const Value* state = c->get(QStringLiteral("_hBtS"));
    const Value* code = c->get(QStringLiteral("_hidC"));
    if (state && code) hidLog.append({int(code->i), int(state->i)});
  }
  if (silentFor.contains(name)) return;
  std::vector<std::pair<QString, Value>> reply;
  if (errorFor.contains(name)) {
    reply.emplace_back(QStringLiteral("_em"), text(errorFor.value(name)));
  } else if (name == QLatin1String("_sessionStart")) {
    std::vector<std::pair<QString, Value>> content;
    if (!sidMissing) content.emplace_back(QStringLiteral("_sid"), sidAsText ? text(QStringLiteral("42")) : integer(42));
    reply.emplace_back(QStringLiteral("_c"), dict(std::move(content)));
  } else {
    reply.emplace_back(QStringLiteral("_c"), dict({}));
  }
  reply.emplace_back(QStringLiteral("_t"), integer(3));
  reply.emplace_back(QStringLiteral("_x"), xidAsText ? text(QString::number(x->i)) : *x);
  QByteArray body;
  encode(dict(std::move(reply)), body);
  sendFrame(s, 8, body);
  if (name == QLatin1String("_hidC")) Q_EMIT hidReceived();
}

}  // namespace brelo::test
