// One Apple TV key over an encrypted companion session to the loopback
// accessory (the down and the up request: OPACK, ChaCha20-Poly1305, framing,
// each reply decrypted and unpacked), beside the same request bytes sealed
// with raw EVP_chacha20_poly1305 calls over a bare QTcpSocket to a peer that
// opens each frame and seals its answer as the fake accessory does.
#include <benchmark/benchmark.h>

#include <optional>

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>

#include <openssl/evp.h>

#include "fakes/apple_tv_accessory_fake.h"
#include "feature/devices/remotes/appletv/companion_client.h"
#include "feature/devices/remotes/appletv/opack.h"
#include "support/test_support.h"

namespace {

brelo::test::AppleTvAccessoryFake& accessory() {
  static brelo::test::AppleTvAccessoryFake* tv = [] {
    auto* t = new brelo::test::AppleTvAccessoryFake;
    t->listen(QHostAddress(QStringLiteral("127.0.116.40")));
    return t;
  }();
  return *tv;
}

void BM_CompanionKeyRoundTrip(benchmark::State& state) {
  brelo::CompanionClient client(std::nullopt, accessory().host(), accessory().port(),
                                []() -> QCoro::Task<QString> { co_return QStringLiteral("1234"); });
  brelo::test::run(client.connect());
  for (auto _ : state) brelo::test::run(client.sendKey(brelo::RemoteKey::select));
  accessory().hidLog.clear();
  accessory().requests.clear();
  accessory().xids.clear();
  client.dispose();
}
BENCHMARK(BM_CompanionKeyRoundTrip)->Unit(benchmark::kMicrosecond);

QByteArray sealRaw(EVP_CIPHER_CTX* ctx, const QByteArray& key, quint64 counter, const QByteArray& aad,
                   const QByteArray& plain, bool encrypt) {
  unsigned char nonce[12] = {};
  for (int i = 0; i < 8; ++i) nonce[i] = static_cast<unsigned char>(counter >> (8 * i));
  const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
  int n = 0;
  if (encrypt) {
    EVP_EncryptInit_ex(ctx, EVP_chacha20_poly1305(), nullptr, k, nonce);
    EVP_EncryptUpdate(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(aad.constData()), int(aad.size()));
    QByteArray out(plain.size() + 16, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    EVP_EncryptUpdate(ctx, o, &n, reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    EVP_EncryptFinal_ex(ctx, o + n, &n);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, 16, o + plain.size());
    return out;
  }
  EVP_DecryptInit_ex(ctx, EVP_chacha20_poly1305(), nullptr, k, nonce);
  EVP_DecryptUpdate(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(aad.constData()), int(aad.size()));
  QByteArray out(plain.size() - 16, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  EVP_DecryptUpdate(ctx, o, &n, reinterpret_cast<const unsigned char*>(plain.constData()), int(out.size()));
  QByteArray tag = plain.right(16);
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, 16, tag.data());
  EVP_DecryptFinal_ex(ctx, o + n, &n);
  return out;
}

// The accessory's side of the floor: each frame opened and the answer sealed
// as the fake accessory does it (a fresh ChaCha20-Poly1305 context per frame,
// the frame header as associated data, a counter nonce per direction), with
// the fake's answer to a key press, so the ratio leaves only the client's
// own work.
class SealingPeer : public QObject {
 public:
  SealingPeer(QByteArray inKey, QByteArray outKey, QByteArray answer)
      : m_inKey(std::move(inKey)), m_outKey(std::move(outKey)), m_answer(std::move(answer)) {
    m_server.listen(QHostAddress(QStringLiteral("127.0.116.41")), 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* peer = m_server.nextPendingConnection();
      QObject::connect(peer, &QTcpSocket::readyRead, this, [this, peer] { onData(peer); });
    });
  }
  QHostAddress address() const { return m_server.serverAddress(); }
  quint16 port() const { return m_server.serverPort(); }

 private:
  void onData(QTcpSocket* peer) {
    m_buffer.append(peer->readAll());
    while (m_buffer.size() >= 4) {
      const qsizetype n = (qsizetype(quint8(m_buffer[1])) << 16) | (qsizetype(quint8(m_buffer[2])) << 8) |
                          qsizetype(quint8(m_buffer[3]));
      if (m_buffer.size() < 4 + n) return;
      const QByteArray header = m_buffer.left(4);
      const QByteArray payload = m_buffer.mid(4, n);
      m_buffer.remove(0, 4 + n);
      if (!brelo::test::openCompanionFrame(m_inKey, m_inCounter++, header, payload)) continue;
      const qsizetype length = m_answer.size() + 16;
      QByteArray frame;
      frame.append(char(8)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
      frame.append(brelo::test::sealCompanionFrame(m_outKey, m_outCounter++, frame.left(4), m_answer));
      peer->write(frame);
      peer->flush();
    }
  }

  QTcpServer m_server;
  QByteArray m_inKey, m_outKey, m_answer;
  quint64 m_inCounter = 0, m_outCounter = 0;
  QByteArray m_buffer;
};

void BM_CompanionKeyRoundTrip_Floor(benchmark::State& state) {
  // The same request bytes the client sends for one press, and the answer
  // the fake accessory gives it.
  brelo::OpackValue c = brelo::OpackValue::dictionary({});
  c.set(QStringLiteral("_hBtS"), brelo::OpackValue::integer(1));
  c.set(QStringLiteral("_hidC"), brelo::OpackValue::integer(6));
  brelo::OpackValue m = brelo::OpackValue::dictionary({});
  m.set(QStringLiteral("_i"), brelo::OpackValue::text(QStringLiteral("_hidC")));
  m.set(QStringLiteral("_t"), brelo::OpackValue::integer(2));
  m.set(QStringLiteral("_c"), c);
  m.set(QStringLiteral("_x"), brelo::OpackValue::integer(12345));
  const QByteArray plain = brelo::Opack::pack(m);
  brelo::OpackValue a = brelo::OpackValue::dictionary({});
  a.set(QStringLiteral("_c"), brelo::OpackValue::dictionary({}));
  a.set(QStringLiteral("_t"), brelo::OpackValue::integer(3));
  a.set(QStringLiteral("_x"), brelo::OpackValue::integer(12345));
  const QByteArray answer = brelo::Opack::pack(a);
  const QByteArray toPeer(32, '\x5a'), fromPeer(32, '\xa5');
  SealingPeer peer(toPeer, fromPeer, answer);
  QTcpSocket socket;
  socket.connectToHost(peer.address(), peer.port());
  socket.waitForConnected(2000);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  quint64 sent = 0, received = 0;
  QByteArray buffer;
  const qsizetype replySize = 4 + answer.size() + 16;
  QEventLoop loop;
  QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
    buffer.append(socket.readAll());
    if (buffer.size() >= replySize) loop.quit();
  });
  for (auto _ : state) {
    for (int press = 0; press < 2; ++press) {
      const qsizetype n = plain.size() + 16;
      QByteArray header;
      header.append(char(8)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
      socket.write(header + sealRaw(ctx, toPeer, sent++, header, plain, true));
      socket.flush();
      if (buffer.size() < replySize) loop.exec();
      const QByteArray frame = buffer.left(replySize);
      buffer.remove(0, replySize);
      benchmark::DoNotOptimize(sealRaw(ctx, fromPeer, received++, frame.left(4), frame.mid(4), false));
    }
  }
  EVP_CIPHER_CTX_free(ctx);
}
BENCHMARK(BM_CompanionKeyRoundTrip_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
