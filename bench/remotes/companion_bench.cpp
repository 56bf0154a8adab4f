// One Apple TV key over an encrypted companion session to the loopback
// accessory (the down and the up request: OPACK, ChaCha20-Poly1305, framing,
// each reply decrypted and unpacked), beside the same request bytes sealed
// with raw EVP_chacha20_poly1305 calls over a bare QTcpSocket to the same
// fake accessory, its session keyed without pairing: it opens, reads and
// answers each request as it does for the client, so the pair differs only
// by the client's own work.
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

void BM_CompanionKeyRoundTrip_Floor(benchmark::State& state) {
  // The same request bytes the client sends for one press.
  brelo::OpackValue c = brelo::OpackValue::dictionary({});
  c.set(QStringLiteral("_hBtS"), brelo::OpackValue::integer(1));
  c.set(QStringLiteral("_hidC"), brelo::OpackValue::integer(6));
  brelo::OpackValue m = brelo::OpackValue::dictionary({});
  m.set(QStringLiteral("_i"), brelo::OpackValue::text(QStringLiteral("_hidC")));
  m.set(QStringLiteral("_t"), brelo::OpackValue::integer(2));
  m.set(QStringLiteral("_c"), c);
  m.set(QStringLiteral("_x"), brelo::OpackValue::integer(12345));
  const QByteArray plain = brelo::Opack::pack(m);
  const QByteArray toPeer(32, '\x5a'), fromPeer(32, '\xa5');
  brelo::test::AppleTvAccessoryFake peer;
  peer.keySessions(toPeer, fromPeer);
  peer.listen(QHostAddress(QStringLiteral("127.0.116.41")), 0);
  QTcpSocket socket;
  socket.connectToHost(peer.host(), peer.port());
  socket.waitForConnected(2000);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  quint64 sent = 0, received = 0;
  QByteArray buffer;
  // The size of the whole frame at the head of the buffer, once it is in.
  auto frameIn = [&]() -> qsizetype {
    if (buffer.size() < 4) return 0;
    const qsizetype n = (qsizetype(quint8(buffer[1])) << 16) | (qsizetype(quint8(buffer[2])) << 8) |
                        qsizetype(quint8(buffer[3]));
    return buffer.size() >= 4 + n ? 4 + n : 0;
  };
  QEventLoop loop;
  QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
    buffer.append(socket.readAll());
    if (frameIn() > 0) loop.quit();
  });
  auto send = [&] {
    const qsizetype n = plain.size() + 16;
    QByteArray header;
    header.append(char(8)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    socket.write(header + sealRaw(ctx, toPeer, sent++, header, plain, true));
    socket.flush();
  };
  auto answer = [&] {
    const qsizetype size = frameIn();
    const QByteArray frame = buffer.left(size);
    buffer.remove(0, size);
    return sealRaw(ctx, fromPeer, received++, frame.left(4), frame.mid(4), false);
  };
  // One press first, bounded, so a peer that never answers fails the run
  // instead of holding it.
  send();
  const bool answered = brelo::test::waitUntil([&] { return frameIn() > 0; }, std::chrono::seconds(2));
  brelo::OpackValue first;
  try {
    if (answered) first = brelo::Opack::unpackMap(answer());
  } catch (const std::exception&) {
    // An answer that does not read fails the check below.
  }
  const brelo::OpackValue* xid = first.find(QStringLiteral("_x"));
  if (!xid || xid->asInt() != 12345 || peer.requests.size() != 1) {
    state.SkipWithError("the accessory did not answer the sealed request");
    EVP_CIPHER_CTX_free(ctx);
    return;
  }
  auto press = [&] {
    send();
    if (frameIn() == 0) loop.exec();
    return answer();
  };
  for (auto _ : state) {
    benchmark::DoNotOptimize(press());
    benchmark::DoNotOptimize(press());
  }
  EVP_CIPHER_CTX_free(ctx);
  if (peer.decryptFailures != 0 || peer.requests.size() != 1 + 2 * qsizetype(state.iterations()))
    state.SkipWithError("the accessory did not open every request");
}
BENCHMARK(BM_CompanionKeyRoundTrip_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
