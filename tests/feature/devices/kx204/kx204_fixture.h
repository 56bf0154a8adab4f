#pragma once
// Scene hub records and transports for the tests: a scripted transport that
// records every send and answers from a rule (optionally held at a gate), and
// a loopback decoder (127.0.130.2, ports 13003 and 13000) with an encoder
// (127.0.130.3, port 13000) played by the mvTp peer fake.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "common/async/async_latch.h"
#include "common/json.h"
#include "fakes/udp_peer_fake.h"
#include "feature/devices/kx204/vi794_endpoint_controller.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "services/mvtp/mvtp_codec.h"
#include "services/net/local_ipv4.h"
#include "support/test_support.h"

namespace kx204_test {

using namespace std::chrono_literals;
using brelo::Json;

inline constexpr char kDecoderIp[] = "127.0.130.2";
inline constexpr char kEncoderIp[] = "127.0.130.3";
inline constexpr char kStrangerIp[] = "127.0.130.9";
inline constexpr char kDecoderChannel[] = "aa-bb-cc-dd-ee-ff-00-00";
inline constexpr char kTxChannel[] = "02-11-22-33-44-55-00-01";

inline QString cmdOf(const Json& body) {
  auto it = body.find("cmd");
  return it != body.end() && it->is_string() ? brelo::jsonString(*it) : QString();
}
inline int cmdIdOf(const Json& body) {
  auto it = body.find("cmd id");
  return it != body.end() && it->is_number_integer() ? it->get<int>() : -1;
}

// Records every send; `rule` decides each outcome (ok with an echo by default).
class ScriptedTransport : public brelo::Vi794EndpointTransport {
 public:
  struct Sent {
    Json body;
    QString host;
    int port = 0;
    bool listen = false;
  };
  using Rule = std::function<brelo::Vi794SendOutcome(const Sent&)>;

  QCoro::Task<brelo::Vi794SendOutcome> sendMvtp(Json body, QString host, int port, bool listen,
                                                std::chrono::milliseconds) override {
    sent.push_back(Sent{std::move(body), std::move(host), port, listen});
    const Sent last = sent.back();
    ++inFlight;
    maxInFlight = std::max(maxInFlight, inFlight);
    if (gate) {
      std::shared_ptr<brelo::AsyncLatch> g = gate;
      if (!g->isOpen()) co_await g->wait();
    }
    --inFlight;
    brelo::Vi794SendOutcome out;
    if (rule) {
      out = rule(last);
    } else {
      out.ok = true;
      if (listen) out.echoes << Json{{"cmd", "echo"}};
    }
    out.listenForEcho = listen;
    co_return out;
  }
  QList<int> cmdIds() const {
    QList<int> ids;
    for (const Sent& s : sent) ids << cmdIdOf(s.body);
    return ids;
  }

  std::vector<Sent> sent;
  Rule rule;
  std::shared_ptr<brelo::AsyncLatch> gate;
  int inFlight = 0;
  int maxInFlight = 0;
};

inline brelo::Vi794Source tx(const QString& id, const QString& ip = QString::fromLatin1(kEncoderIp),
                             const QString& channel = QString::fromLatin1(kTxChannel)) {
  brelo::Vi794Source s;
  s.id = id;
  s.label = id;
  s.kind = brelo::Vi794SourceKind::tx;
  s.encoderChannel = channel;
  s.encoderIp = ip;
  return s;
}

inline brelo::Vi794Source stream(const QString& id, const QString& url, const QString& channel = QString()) {
  brelo::Vi794Source s;
  s.id = id;
  s.label = id;
  s.kind = brelo::Vi794SourceKind::stream;
  s.rtspUrl = url;
  s.encoderChannel = channel;
  return s;
}

// A scene hub record on the loopback decoder (not stored: id -1).
inline brelo::DeviceItem hubRecord(const QString& ip = QString::fromLatin1(kDecoderIp)) {
  brelo::DeviceItem item;
  item.id = -1;
  item.kxId = QStringLiteral("-18");
  item.tag = QStringLiteral("Wall");
  item.ipaddr = ip;
  brelo::Vi794ScenePersistence::setDecoderChannel(item, QString::fromLatin1(kDecoderChannel));
  return item;
}

inline brelo::Vi794ControllerTiming fastTiming(std::chrono::milliseconds echo = 60ms) {
  brelo::Vi794ControllerTiming t;
  t.pacing = 0ms;
  t.echoWindow = echo;
  t.probeWindow = echo;
  return t;
}

// The same units for the application's road tests, which run beside the
// scene hub's own tests: the fakes share their ports, so two executables on
// one address would take each other's datagrams.
inline constexpr char kRoadDecoderIp[] = "127.0.133.2";
inline constexpr char kRoadEncoderIp[] = "127.0.133.3";

// Decoder and encoder on loopback, both echoing what they decode.
struct LoopbackUnits {
  explicit LoopbackUnits(const char* decoderIp = kDecoderIp, const char* encoderIp = kEncoderIp) {
    brelo::LocalIpv4Platform::setInterfaceQuery([](bool) { return QList<brelo::PlatformIpv4Interface>{}; });
    decoderCommand = decoder.bind(QHostAddress(QString::fromLatin1(decoderIp)), 13003) == 13003;
    decoderBind = decoder.bind(QHostAddress(QString::fromLatin1(decoderIp)), 13000) == 13000;
    encoderBind = encoder.bind(QHostAddress(QString::fromLatin1(encoderIp)), 13000) == 13000;
    decoder.answerMvtp(Json());
    encoder.answerMvtp(Json());
  }
  ~LoopbackUnits() { brelo::LocalIpv4Platform::reset(); }
  bool ready() const { return decoderCommand && decoderBind && encoderBind; }
  qsizetype total() const { return decoder.count() + encoder.count(); }

  brelo::test::UdpPeerFake decoder;
  brelo::test::UdpPeerFake encoder;
  bool decoderCommand = false, decoderBind = false, encoderBind = false;
};

inline std::shared_ptr<brelo::Vi794UdpEndpointTransport> fastUdp() {
  brelo::Vi794UdpEndpointTransport::Options o;
  o.sendSettle = 0ms;
  o.lookupTimeout = 500ms;
  return std::make_shared<brelo::Vi794UdpEndpointTransport>(o);
}

}  // namespace kx204_test
