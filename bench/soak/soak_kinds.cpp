// The link kinds of the soak run: the KX-305 Telnet session and the TV
// remotes (Samsung, LG, Android TV through the TCL controller, TCL LAN,
// Apple TV), each against its loopback fake.
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include "soak_link.h"

#include "common/async/precise_timer.h"
#include "data/device_data.h"
#include "fakes/android_tv_fake.h"
#include "fakes/apple_tv_accessory_fake.h"
#include "fakes/kxy_controller_fake.h"
#include "fakes/lg_tv_fake.h"
#include "fakes/samsung_tv_fake.h"
#include "fakes/tcl_lan_fake.h"
#include "fakes/tv_web_socket_fake.h"
#include "feature/devices/kx305/client.h"
#include "feature/devices/remotes/appletv/apple_tv_key_map.h"
#include "feature/devices/remotes/appletv/apple_tv_remote_controller.h"
#include "feature/devices/remotes/atv/atv_remote_client.h"
#include "feature/devices/remotes/lg/lg_key_map.h"
#include "feature/devices/remotes/lg/lg_remote_controller.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/samsung/samsung_key_map.h"
#include "feature/devices/remotes/samsung/samsung_remote_controller.h"
#include "feature/devices/remotes/tcl/constants.h"
#include "feature/devices/remotes/tcl/tcl_lan_key_map.h"
#include "feature/devices/remotes/tcl/tcl_remote_controller.h"
#include "services/mdns/memory_browser.h"

namespace brelo::soak {

namespace {

using namespace std::chrono_literals;

// Keys every kind sends: navigation and volume (power keys may be skipped
// by the remembered state, so they say nothing about delivery).
const QList<RemoteKey>& soakKeys() {
  static const QList<RemoteKey> keys{RemoteKey::up,   RemoteKey::down, RemoteKey::left,  RemoteKey::right, RemoteKey::select,
                                     RemoteKey::back, RemoteKey::home, RemoteKey::volUp, RemoteKey::volDown};
  return keys;
}

QCoro::Task<std::optional<DeviceItem>> storeRecord(QString kxId, QString address, QString tag, int order,
                                                   std::optional<QString> transport = std::nullopt) {
  DeviceItem d;
  d.id = -1;
  d.modelid = 1;
  d.kxId = kxId;
  d.kxIdAlt = QString();
  d.displayName = tag;
  d.tag = tag;
  d.ipaddr = address;
  d.username = QStringLiteral("admin");
  d.password = QStringLiteral("pw");
  d.listorder = order;
  if (transport) RemotePairStore::writeTransport(d, *transport);
  const bool ok = co_await DeviceData::insertDevice(d);
  if (!ok) co_return std::nullopt;
  co_return d;
}

// Noise the TV WebSocket fakes push: many mid-sized frames and one just
// under the clients' 1 MiB message cap, or one well over it.
QString jsonNoise(qsizetype chars) {
  return QStringLiteral("{\"event\":\"ms.soak.noise\",\"data\":\"") + QString(chars, QLatin1Char('n')) +
         QStringLiteral("\"}");
}
void floodWebSocket(test::TvWebSocketFake& tv, bool beyondCaps) {
  static const QString small = jsonNoise(16 * 1024);
  static const QString large = jsonNoise(900 * 1024);
  static const QString over = jsonNoise(1536 * 1024);
  if (beyondCaps) {
    tv.sendToAll(over);
    return;
  }
  for (int i = 0; i < 64; ++i) tv.sendToAll(small);
  tv.sendToAll(large);
}

// ---------------------------------------------------------------- KX-305

class Kx305Link : public Link {
 public:
  Kx305Link(int index, const QString& address)
      : Link(QStringLiteral("kx305"), index, address), m_fake(QStringList{address}, 23) {
    connect(&m_fake, &test::DeviceFake::requestLogged, this, [this](int at) {
      const test::FakeRequestRecord& r = m_fake.log().at(at);
      if (r.outcome == test::FakeOutcome::dropped) m_dropDone = true;
      if (!r.what.isEmpty() && r.what == m_floodCommand) {
        // Written right after this line is logged; then let go, so the
        // fake does not hold a flood's bytes until the next one.
        QTimer::singleShot(0, this, [this, line = r.what] { m_fake.setRawReply(line, QByteArray()); });
      }
      // Only a line the controller answered was carried out: one it took
      // in and then dropped the connection on, or swallowed in a stall, is
      // the session's to send again.
      if (!r.what.isEmpty() && r.outcome == test::FakeOutcome::answered) heard(r.what);
    });
  }

  QCoro::Task<bool> setUp() override {
    if (!m_fake.listenAll()) co_return false;
    m_session = std::make_unique<kx305::KxySession>(address);
    connect(m_session.get(), &kx305::KxySession::answeringChanged, this, [this](bool answering) {
      if (!answering) wentDown();
    });
    m_session->manageSocketConnection();
    for (int i = 0; i < 500 && !m_session->isAnswering(); ++i) co_await preciseSleep(20ms);
    co_return m_session->isAnswering();
  }
  bool ready() const override { return m_session && m_session->isAnswering(); }
  bool holdsCommands() const override { return true; }

  QCoro::Task<SendResult> send(std::mt19937_64& /*rng*/) override {
    // Every line is unique, so each one the controller takes in is known.
    const QString command = nextCommand();
    m_session->writeCommand(command);
    co_return SendResult{SendResult::accepted, command, QString()};
  }

  void drop() override {
    // The controller closes the connection on the next line it gets (a
    // command, or the idle probe within half the dead-peer time).
    m_dropDone = false;
    m_fake.faults(0).dropNext = 1;
  }
  bool dropDone() const override { return m_dropDone; }
  void stallBegin() override { m_fake.faults(0).stalled = true; }
  void stallEnd() override { m_fake.faults(0).stalled = false; }
  void hang() override { m_fake.hang(0); }

  void flood(std::mt19937_64& /*rng*/, bool beyondCaps) override {
    static const QByteArray line = "OUT 001 STATUS OK SIGNAL 1080p60 HDCP 2.2 AUDIO PCM 48k\r\n";
    const QByteArray prompt = "KX-IP552C> ";
    m_floodCommand = nextCommand();
    if (beyondCaps) {
      // A reply with no prompt past the 1 MiB cap: the session must drop it.
      m_fake.setRawReply(m_floodCommand, line.repeated(1536 * 1024 / line.size()));
    } else {
      // Unasked text, then a long reply that still ends in the prompt.
      m_fake.sendRaw(0, line.repeated(256 * 1024 / line.size()));
      m_fake.setRawReply(m_floodCommand, line.repeated(512 * 1024 / line.size()) + "\r\n" + prompt);
    }
    m_session->writeCommand(m_floodCommand);
  }

  void rebootBegin(std::chrono::milliseconds downtime) override { m_fake.reboot(0, downtime); }
  void rebootEnd() override {}

  void trimLogs() override {
    m_fake.clearLog();
    m_fake.forgetCommands();
  }
  QCoro::Task<void> tearDown() override {
    if (m_session) m_session->release();
    co_return;
  }

 private:
  QString nextCommand() {
    return QStringLiteral("KXY SET DEC %1 NAME soak%2n%3").arg(1 + index % 8).arg(index).arg(++m_serial);
  }

  test::KxyControllerFake m_fake;
  std::unique_ptr<kx305::KxySession> m_session;
  quint64 m_serial = 0;
  bool m_dropDone = true;
  QString m_floodCommand;
};

// ---------------------------------------------------------- TV remotes

// A remote controller link: keys through the controller's send.
class RemoteLink : public Link {
 public:
  using Link::Link;

  bool ready() const override { return m_controller && m_controller->connectionState() == RemoteConnectionState::ready; }

  QCoro::Task<SendResult> send(std::mt19937_64& rng) override {
    const RemoteKey key = m_keys.at(static_cast<qsizetype>(rng() % m_keys.size()));
    const QString token = tokenOf(key);
    QPointer<RemoteLink> self(this);
    try {
      co_await m_controller->send(key);
    } catch (const RemoteError& e) {
      co_return SendResult{SendResult::refused, QString(), e.message()};
    } catch (const std::exception& e) {
      co_return SendResult{SendResult::refused, QString(), QString::fromUtf8(e.what())};
    }
    if (!self || !m_controller) co_return SendResult{SendResult::refused, QString(), QStringLiteral("gone")};
    if (m_controller->lastSendSkipped()) co_return SendResult{SendResult::skipped, QString(), QString()};
    co_return SendResult{SendResult::accepted, token, QString()};
  }

  QCoro::Task<void> tearDown() override {
    if (m_controller) co_await m_controller->dispose();
  }

 protected:
  // The keys this kind sends and what its fake logs for each.
  virtual QString tokenOf(RemoteKey key) const = 0;
  void pickKeys() {
    for (RemoteKey k : soakKeys())
      if (!tokenOf(k).isEmpty()) m_keys << k;
  }
  QCoro::Task<bool> bringUp() {
    pickKeys();
    if (m_keys.isEmpty()) co_return false;
    connect(m_controller.get(), &RemoteController::connectionStateChanged, this, [this](RemoteConnectionState state) {
      if (state != RemoteConnectionState::ready) wentDown();
    });
    co_await m_controller->ensureReady();
    co_return ready();
  }

  std::unique_ptr<RemoteController> m_controller;
  QList<RemoteKey> m_keys;
};

class SamsungLink : public RemoteLink {
 public:
  SamsungLink(int index, const QString& address) : RemoteLink(QStringLiteral("samsung"), index, address) {
    connect(&m_fake.tv, &test::TvWebSocketFake::frameReceived, this, [this](const QString& frame) {
      const QJsonObject o = QJsonDocument::fromJson(frame.toUtf8()).object();
      const QString code = o.value(QStringLiteral("params")).toObject().value(QStringLiteral("DataOfCmd")).toString();
      if (!code.isEmpty()) heard(code);
    });
  }
  QCoro::Task<bool> setUp() override {
    if (!m_fake.listen(QHostAddress(address))) co_return false;
    const auto record = co_await storeRecord(QStringLiteral("-11"), address, QStringLiteral("Soak Samsung %1").arg(index), index);
    if (!record) co_return false;
    m_controller = std::make_unique<SamsungRemoteController>(*record);
    co_return co_await bringUp();
  }
  void drop() override { m_fake.tv.closeAll(); }
  void stallBegin() override { m_fake.tv.goSilent(); }
  void stallEnd() override { m_fake.tv.comeBack(); }
  void hang() override { m_fake.tv.hang(); }
  void flood(std::mt19937_64& /*rng*/, bool beyondCaps) override { floodWebSocket(m_fake.tv, beyondCaps); }
  void rebootBegin(std::chrono::milliseconds /*downtime*/) override { m_fake.tv.close(); }
  void rebootEnd() override { m_fake.listen(QHostAddress(address)); }
  void trimLogs() override { m_fake.tv.clearLog(); }

 protected:
  QString tokenOf(RemoteKey key) const override { return SamsungKeyMap::keyCode(key).value_or(QString()); }

 private:
  test::SamsungTvFake m_fake;
};

class LgLink : public RemoteLink {
 public:
  LgLink(int index, const QString& address) : RemoteLink(QStringLiteral("lg"), index, address) {
    connect(&m_fake.tv, &test::TvWebSocketFake::frameReceived, this, [this](const QString& frame) {
      const QJsonObject o = QJsonDocument::fromJson(frame.toUtf8()).object();
      if (o.value(QStringLiteral("type")).toString() == QLatin1String("request"))
        heard(o.value(QStringLiteral("uri")).toString());
    });
    connect(&m_fake.pointer, &test::TvWebSocketFake::frameReceived, this, [this](const QString& frame) {
      for (const QString& line : frame.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("name:"))) heard(line.mid(5));
    });
  }
  QCoro::Task<bool> setUp() override {
    if (!m_fake.listen(QHostAddress(address))) co_return false;
    const auto record = co_await storeRecord(QStringLiteral("-12"), address, QStringLiteral("Soak LG %1").arg(index), index);
    if (!record) co_return false;
    m_controller = std::make_unique<LgRemoteController>(*record);
    co_return co_await bringUp();
  }
  void drop() override { m_fake.tv.closeAll(); }
  void stallBegin() override {
    m_fake.tv.goSilent();
    m_fake.pointer.goSilent();
  }
  void stallEnd() override {
    m_fake.tv.comeBack();
    m_fake.pointer.comeBack();
  }
  void hang() override {
    m_fake.tv.hang();
    m_fake.pointer.hang();
  }
  void flood(std::mt19937_64& /*rng*/, bool beyondCaps) override { floodWebSocket(m_fake.tv, beyondCaps); }
  void rebootBegin(std::chrono::milliseconds /*downtime*/) override {
    m_fake.tv.close();
    m_fake.pointer.close();
  }
  void rebootEnd() override { m_fake.listen(QHostAddress(address)); }
  void trimLogs() override {
    m_fake.tv.clearLog();
    m_fake.pointer.clearLog();
  }

 protected:
  QString tokenOf(RemoteKey key) const override {
    if (const auto uri = LgKeyMap::ssapUri(key)) return *uri;
    return LgKeyMap::buttonName(key).value_or(QString());
  }

 private:
  test::LgTvFake m_fake;
};

TclControllerTuning tclTuning(const QString& address) {
  TclControllerTuning t;
  // Power keys are not sent, but the wake target stays on loopback anyway.
  t.wakeOnLan = {QHostAddress(address), {40009}};
  return t;
}

// A TCL (Google TV) set over the Android TV remote protocol.
class AndroidTvLink : public RemoteLink {
 public:
  AndroidTvLink(int index, const QString& address) : RemoteLink(QStringLiteral("androidtv"), index, address) {
    connect(&m_fake, &test::AndroidTvFake::remoteEvent, this, [this] {
      if (m_fake.events.isEmpty()) return;
      const auto& e = m_fake.events.last();
      if (e.field == 10) heard(QString::number(e.value));
    });
  }
  QCoro::Task<bool> setUp() override {
    if (!m_fake.listen(QHostAddress(address))) co_return false;
    // A live Android TV pings every few seconds.
    m_fake.setPingEvery(4000);
    const auto record = co_await storeRecord(QStringLiteral("-14"), address, QStringLiteral("Soak Google TV %1").arg(index), index);
    if (!record) co_return false;
    auto c = std::make_unique<TclRemoteController>(*record, nullptr, tclTuning(address));
    TclRemoteController* raw = c.get();
    connect(raw, &TclRemoteController::atvPinRequestedChanged, this, [this, raw](bool on) {
      if (on) raw->submitAtvPin(m_fake.shownCode);
    });
    m_controller = std::move(c);
    co_return co_await bringUp();
  }
  void drop() override { m_fake.closeRemote(); }
  void stallBegin() override { m_fake.goSilent(); }
  void stallEnd() override { m_fake.comeBack(); }
  void hang() override { m_fake.hang(); }
  void flood(std::mt19937_64& /*rng*/, bool beyondCaps) override {
    if (beyondCaps) {
      // A length prefix past the 16 MiB frame cap.
      QByteArray bytes;
      for (quint64 v = 20ull * 1024 * 1024; ; v >>= 7) {
        if (v < 0x80) {
          bytes.append(char(v));
          break;
        }
        bytes.append(char((v & 0x7f) | 0x80));
      }
      bytes.append(QByteArray(64, 'x'));
      m_fake.sendRaw(bytes);
      return;
    }
    for (int i = 0; i < 200; ++i) m_fake.sendPingRequest(i);
  }
  void rebootBegin(std::chrono::milliseconds /*downtime*/) override {
    m_fake.closeRemote();
    m_fake.goSilent();
  }
  void rebootEnd() override { m_fake.comeBack(); }
  void trimLogs() override {
    m_fake.events.clear();
    m_fake.pairingSteps.clear();
  }

 protected:
  QString tokenOf(RemoteKey key) const override {
    const auto code = AtvRemoteClient::keyCode(key);
    return code ? QString::number(*code) : QString();
  }

 private:
  test::AndroidTvFake m_fake;
};

// A TCL set over its own LAN protocol. Its fake can neither stall a live
// connection nor push to it, so this kind gets drops and reboots only.
class TclLanLink : public RemoteLink {
 public:
  TclLanLink(int index, const QString& address) : RemoteLink(QStringLiteral("tcllan"), index, address) {
    m_fake.iv = QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100");
    connect(&m_fake, &test::TclLanFake::command, this, [this] {
      if (!m_fake.commands.isEmpty()) heard(m_fake.commands.last());
    });
  }
  QCoro::Task<bool> setUp() override {
    if (!m_fake.listen(QHostAddress(address))) co_return false;
    const auto record = co_await storeRecord(QStringLiteral("-14"), address, QStringLiteral("Soak TCL %1").arg(index), index,
                                             QStringLiteral("lan"));
    if (!record) co_return false;
    TclControllerTuning tuning = tclTuning(address);
    tuning.lanIv = m_fake.iv;
    m_controller = std::make_unique<TclRemoteController>(*record, nullptr, tuning);
    co_return co_await bringUp();
  }
  bool canStall() const override { return false; }
  bool canFlood() const override { return false; }
  void drop() override { m_fake.dropConnection(); }
  void rebootBegin(std::chrono::milliseconds /*downtime*/) override {
    m_fake.close();
    m_fake.dropConnection();
  }
  void rebootEnd() override { m_fake.listen(QHostAddress(address)); }
  void trimLogs() override {
    m_fake.commands.clear();
    m_fake.payloads.clear();
  }

 protected:
  QString tokenOf(RemoteKey key) const override {
    const auto code = TclLanKeyMap::code(key);
    return code ? QLatin1String(tcl_words::kCmdKey) + QString::number(*code) : QString();
  }

 private:
  test::TclLanFake m_fake;
};

// An Apple TV over the companion protocol. Its fake has no silent mode for
// a live session, so this kind gets drops, floods and reboots.
class AppleTvLink : public RemoteLink {
 public:
  AppleTvLink(int index, const QString& address, mdns::MemoryMdnsNetwork* mdns)
      : RemoteLink(QStringLiteral("appletv"), index, address), m_mdns(mdns) {
    connect(&m_fake, &test::AppleTvAccessoryFake::hidReceived, this, [this] {
      if (!m_fake.hidLog.isEmpty() && m_fake.hidLog.last().state == 1) heard(QString::number(m_fake.hidLog.last().code));
    });
  }
  QCoro::Task<bool> setUp() override {
    if (!m_fake.listen(QHostAddress(address))) co_return false;
    m_port = m_fake.port();
    mdns::MdnsService s;
    s.name = QStringLiteral("Soak Apple TV %1").arg(index);
    s.type = QStringLiteral("_companion-link._tcp");
    s.domain = QStringLiteral("local");
    s.host = QStringLiteral("soak-appletv-%1.local").arg(index);
    s.port = m_port;
    s.addresses = {address};
    m_mdns->announce(s);
    const auto record = co_await storeRecord(QStringLiteral("-17"), address, s.name, index);
    if (!record) co_return false;
    auto c = std::make_unique<AppleTvRemoteController>(*record);
    AppleTvRemoteController* raw = c.get();
    connect(raw, &AppleTvRemoteController::pinRequestedChanged, this, [this, raw](bool on) {
      if (on) raw->submitPin(m_fake.pin);
    });
    m_controller = std::move(c);
    co_return co_await bringUp();
  }
  bool canStall() const override { return false; }
  void drop() override { m_fake.dropConnections(); }
  void flood(std::mt19937_64& /*rng*/, bool beyondCaps) override {
    if (beyondCaps) {
      // A frame header announcing 16 MiB, past the 1 MiB payload cap.
      m_fake.writeRaw(QByteArray("\x08\xff\xff\xff", 4) + QByteArray(64, 'x'));
      return;
    }
    for (int i = 0; i < 200; ++i) m_fake.sendEvent(QStringLiteral("_iMC"));
  }
  void rebootBegin(std::chrono::milliseconds /*downtime*/) override { m_fake.close(); }
  void rebootEnd() override { m_fake.listen(QHostAddress(address), m_port); }
  void trimLogs() override {
    m_fake.hidLog.clear();
    m_fake.requests.clear();
    m_fake.xids.clear();
  }

 protected:
  QString tokenOf(RemoteKey key) const override {
    const auto code = AppleTvKeyMap::code(key);
    return code ? QString::number(*code) : QString();
  }

 private:
  test::AppleTvAccessoryFake m_fake;
  mdns::MemoryMdnsNetwork* m_mdns;
  quint16 m_port = 0;
};

}  // namespace

QStringList linkKinds() {
  return {QStringLiteral("kx305"), QStringLiteral("samsung"), QStringLiteral("lg"),
          QStringLiteral("androidtv"), QStringLiteral("tcllan"), QStringLiteral("appletv")};
}

std::unique_ptr<Link> makeLink(const QString& kind, int index, const QString& address, mdns::MemoryMdnsNetwork* mdns) {
  if (kind == QLatin1String("kx305")) return std::make_unique<Kx305Link>(index, address);
  if (kind == QLatin1String("samsung")) return std::make_unique<SamsungLink>(index, address);
  if (kind == QLatin1String("lg")) return std::make_unique<LgLink>(index, address);
  if (kind == QLatin1String("androidtv")) return std::make_unique<AndroidTvLink>(index, address);
  if (kind == QLatin1String("tcllan")) return std::make_unique<TclLanLink>(index, address);
  if (kind == QLatin1String("appletv")) return std::make_unique<AppleTvLink>(index, address, mdns);
  return nullptr;
}

}  // namespace brelo::soak
