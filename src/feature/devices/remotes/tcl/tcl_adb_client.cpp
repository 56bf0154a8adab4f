#include "feature/devices/remotes/tcl/tcl_adb_client.h"

#include <QElapsedTimer>
#include <QPointer>

#include "common/async/off_loop.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "data/device_data.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/tcl/constants.h"
#include "feature/devices/remotes/tcl/tcl_adb_key_map.h"
#include "feature/devices/remotes/tcl/tcl_adb_power.h"
#include "feature/devices/remotes/tcl/tcl_hwid.h"

namespace brelo {

namespace tw = tcl_words;
using namespace std::chrono_literals;

// One connect attempt that every caller of its generation joins.
class TclAdbAttempt : public QObject {
  Q_OBJECT
 public:
  bool done = false;
  std::exception_ptr error;
  void finish(std::exception_ptr e) {
    done = true;
    error = e;
    Q_EMIT finished();
  }
 Q_SIGNALS:
  void finished();
};

namespace {

QString log(const QString& text) { return QLatin1String(tw::kAdbLog) + text; }

}  // namespace

TclAdbClient::TclAdbClient(QString host, std::function<DeviceItem*()> record, AdbConnectionFactory factory,
                           QObject* parent)
    : QObject(parent),
      port(tw::kAdbPort),
      m_host(std::move(host)),
      m_record(std::move(record)),
      m_factory(factory ? std::move(factory) : AdbWireConnection::factory()) {}

TclAdbClient::~TclAdbClient() {
  ++m_generation;
  if (m_conn) startDetached(disconnectQuietly(std::move(m_conn), quietDisconnect), QStringLiteral("ADB close"));
}

int TclAdbClient::recordId() const {
  const DeviceItem* r = record();
  return r ? r->id : -1;
}

QCoro::Task<void> TclAdbClient::connect(bool silent) {
  if (m_inFlight && m_inFlightGeneration == m_generation) {
    std::shared_ptr<TclAdbAttempt> joined = m_inFlight;
    if (!joined->done) co_await preciseWaitForSignal(joined.get(), &TclAdbAttempt::finished, -1ms);
    if (joined->error) std::rethrow_exception(joined->error);
    co_return;
  }
  const int g = m_generation;
  auto attempt = std::make_shared<TclAdbAttempt>();
  m_inFlight = attempt;
  m_inFlightGeneration = g;
  QPointer<TclAdbClient> self(this);
  startDetached(runAttempt(g, attempt, silent), QStringLiteral("ADB connect"));
  if (!attempt->done) co_await preciseWaitForSignal(attempt.get(), &TclAdbAttempt::finished, attemptBudget);
  if (!attempt->done) {
    if (self) {
      ++m_generation;  // the late attempt cancels itself
      if (m_inFlight == attempt) m_inFlight.reset();
    }
    // Late joiners get the same failure.
    attempt->finish(std::make_exception_ptr(
        RemoteError::timeout(QString::fromLatin1(tw::kAdbTimedOut)
                                 .arg(self ? m_host : QString(), QString::number(self ? port : tw::kAdbPort)))));
  }
  if (attempt->error) std::rethrow_exception(attempt->error);
}

QCoro::Task<void> TclAdbClient::runAttempt(int g, std::shared_ptr<TclAdbAttempt> attempt, bool silent) {
  QPointer<TclAdbClient> self(this);
  std::exception_ptr failure;
  try {
    co_await connectInner(g, silent);
  } catch (...) {
    failure = std::current_exception();
  }
  if (self && m_inFlight == attempt) m_inFlight.reset();
  if (!attempt->done) attempt->finish(failure);
}

void TclAdbClient::handleLost(const AdbConnection* conn) {
  if (!m_conn || m_conn.get() != conn) return;
  debugLog(log(QStringLiteral("connection to %1 lost").arg(m_host)));
  m_connected = false;
  // Released after the connection's own signal has returned.
  std::shared_ptr<AdbConnection> gone = std::move(m_conn);
  m_conn.reset();
  QMetaObject::invokeMethod(this, [gone] { Q_UNUSED(gone); }, Qt::QueuedConnection);
  Q_EMIT connectionLost();
}

void TclAdbClient::closeConnection() {
  m_connected = false;
  std::shared_ptr<AdbConnection> conn = std::move(m_conn);
  m_conn.reset();
  if (conn) startDetached(disconnectQuietly(std::move(conn), quietDisconnect), QStringLiteral("ADB close"));
}

QCoro::Task<void> TclAdbClient::disconnectQuietly(std::shared_ptr<AdbConnection> conn, std::chrono::milliseconds) {
  try {
    co_await conn->disconnect();
  } catch (...) {
  }
}

QCoro::Task<AdbKeyPair> TclAdbClient::loadOrCreateCrypto(bool* generated) {
  *generated = false;
  DeviceItem* r = record();
  const int id = recordId();
  std::optional<AdbKeyPair> restored;
  if (const std::optional<AdbKeyMap> stored = r ? RemotePairStore::readAdbKey(*r) : std::nullopt) {
    try {
      restored = AdbKeyPair::fromMap(*stored);
    } catch (const std::exception& e) {
      debugLog(log(QStringLiteral("_keyPairFromMap failed: ") + QString::fromStdString(e.what())));
      debugLog(log(QStringLiteral("stored key corrupted, generating new identity")));
    }
  }
  if (restored) {
    debugLog(log(QStringLiteral("restored key fp=%1 id=%2").arg(restored->shortFingerprint()).arg(id)));
    co_return *restored;
  }
  // Key generation holds the CPU for a while: off the event loop.
  auto generate = [] { return AdbKeyPair::generate(); };
  AdbKeyPair key = co_await runOffLoop(generate);
  *generated = true;
  debugLog(log(QStringLiteral("generated new key fp=%1 id=%2").arg(key.shortFingerprint()).arg(id)));
  co_return key;
}

QCoro::Task<std::optional<bool>> TclAdbClient::writeThrough(std::function<void(DeviceItem&)> write) {
  DeviceItem* r = record();
  if (!r) co_return std::nullopt;
  write(*r);
  if (r->id < 0) co_return std::nullopt;
  DeviceItem target = *r;
  if (std::optional<DeviceItem> stored = RemoteHubStore::findById(r->id)) {
    write(*stored);
    r->data = stored->data;
    target = *stored;
  }
  const int id = target.id;
  const bool ok = co_await DeviceData::updateDevice(id, target);
  co_return ok;
}

QCoro::Task<void> TclAdbClient::connectInner(int g, bool silent) {
  QPointer<TclAdbClient> self(this);
  closeConnection();
  if (m_generation != g) throw RemoteError::state(QLatin1String(tw::kAdbCancelled));
  bool generated = false;
  AdbKeyPair key = co_await loadOrCreateCrypto(&generated);
  if (!self) co_return;
  if (generated) {
    const AdbKeyMap map = key.toMap();
    const int id = recordId();
    std::function<void(DeviceItem&)> write = [map](DeviceItem& item) { RemotePairStore::writeAdbKey(item, map); };
    const std::optional<bool> saved = co_await writeThrough(std::move(write));
    if (!self) co_return;
    if (!saved) debugLog(log(QStringLiteral("_persistKeyPair skipped \u2014 not persisted id=%1").arg(id)));
    else debugLog(log(QStringLiteral("_persistKeyPair dbWrite=%1 id=%2").arg(*saved ? "true" : "false").arg(id)));
  }
  if (m_generation != g) throw RemoteError::state(QLatin1String(tw::kAdbCancelled));

  std::shared_ptr<AdbConnection> conn(m_factory(m_host, port, key));
  const bool ok = co_await conn->handshake(handshakeTimeout, !silent);
  if (!self) {
    co_await disconnectQuietly(conn, 2s);
    co_return;
  }
  m_keyUnknown = conn->keyUnknown();
  if (ok && m_generation == g) {
    m_conn = conn;
    m_connected = true;
    const AdbConnection* raw = conn.get();
    conn->setLostHandler([self, raw] {
      if (self) self->handleLost(raw);
    });
    co_await markKeyApproved();
    if (!self) co_return;
    startDetached(captureHwId(), QStringLiteral("ADB hardware id"));
    co_return;
  }
  co_await disconnectQuietly(conn, quietDisconnect);
  if (ok) throw RemoteError::state(QLatin1String(tw::kAdbCancelled));
  throw RemoteError::socket(QString::fromLatin1(tw::kAdbConnectFailed).arg(m_host, QString::number(port)));
}

QCoro::Task<void> TclAdbClient::markKeyApproved() {
  DeviceItem* r = record();
  if (!r || RemotePairStore::readAdbKeyApproved(*r)) co_return;
  const int id = r->id;
  try {
    std::function<void(DeviceItem&)> write = [](DeviceItem& item) { RemotePairStore::writeAdbKeyApproved(item); };
    const std::optional<bool> saved = co_await writeThrough(std::move(write));
    if (!saved) debugLog(log(QStringLiteral("_markKeyApproved in-memory only id=%1").arg(id)));
    else debugLog(log(QStringLiteral("_markKeyApproved dbWrite=%1 id=%2").arg(*saved ? "true" : "false").arg(id)));
  } catch (const std::exception& e) {
    debugLog(log(QStringLiteral("_markKeyApproved failed (non-fatal): ") + QString::fromStdString(e.what())));
  }
}

QCoro::Task<QString> TclAdbClient::openShellAndCollect(QString command, std::chrono::milliseconds timeout) {
  if (!m_connected || !m_conn) throw RemoteError::state(QLatin1String(tw::kAdbNotConnected));
  QPointer<TclAdbClient> self(this);
  std::shared_ptr<AdbConnection> conn = m_conn;
  std::shared_ptr<AdbStream> stream;
  std::exception_ptr failure;
  QString text;
  try {
    QString destination = QStringLiteral("shell:") + command;
    stream = co_await conn->open(std::move(destination), timeout);
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    while (true) {
      for (const QByteArray& chunk : stream->takeChunks()) bytes += chunk;
      if (stream->isClosed()) break;
      const auto left = timeout - std::chrono::milliseconds(clock.elapsed());
      if (left <= 0ms) break;
      co_await preciseWaitForSignal(stream.get(), &AdbStream::changed, left);
    }
    if (!conn->isOpen()) throw RemoteError::socket(QStringLiteral("ADB connection closed"));
    text = QString::fromUtf8(bytes);
  } catch (...) {
    failure = std::current_exception();
  }
  if (stream && !stream->isClosed()) stream->close();
  if (!failure) co_return text;
  if (self && m_conn == conn) {
    m_connected = false;
    m_conn.reset();
  }
  throw RemoteError::socket(QLatin1String(tw::kAdbShellFailed) + remoteErrorText(failure));
}

QCoro::Task<QString> TclAdbClient::shellLocked(QString command, std::chrono::milliseconds timeout) {
  // The lock outlives the client, so a command still queued or running when
  // the client goes never touches freed memory.
  const std::shared_ptr<AsyncSerial> lock = m_shellLock;
  QPointer<TclAdbClient> self(this);
  co_await lock->acquire();
  AsyncSerialGuard guard(*lock);
  if (!self) throw RemoteError::state(QLatin1String(tw::kAdbNotConnected));
  QString out = co_await openShellAndCollect(std::move(command), timeout);
  co_return out;
}

QCoro::Task<std::optional<QString>> TclAdbClient::runShell(QString command) {
  const std::shared_ptr<AsyncSerial> lock = m_shellLock;
  QPointer<TclAdbClient> self(this);
  co_await lock->acquire();
  AsyncSerialGuard guard(*lock);
  if (!self || !m_connected || !m_conn) co_return std::nullopt;
  std::shared_ptr<AdbConnection> conn = m_conn;
  std::optional<QString> result;
  try {
    QString destination = QStringLiteral("shell:") + command;
    std::shared_ptr<AdbStream> stream = co_await conn->open(std::move(destination), probeTimeout);
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    while (!stream->isClosed()) {
      for (const QByteArray& chunk : stream->takeChunks()) bytes += chunk;
      const auto left = probeTimeout - std::chrono::milliseconds(clock.elapsed());
      if (left <= 0ms) break;
      co_await preciseWaitForSignal(stream.get(), &AdbStream::changed, left);
    }
    for (const QByteArray& chunk : stream->takeChunks()) bytes += chunk;
    if (!stream->isClosed()) stream->close();
    const QString text = QString::fromUtf8(bytes).trimmed();
    if (!text.isEmpty()) result = text;
  } catch (...) {
    result.reset();
  }
  co_return result;
}

QString TclAdbClient::quoteArgument(const QString& value) {
  QString out = QStringLiteral("\"");
  for (const QChar c : value) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('$') || c == QLatin1Char('`'))
      out += QLatin1Char('\\');
    out += c;
  }
  return out + QLatin1Char('"');
}

QString TclAdbClient::textCommand(const QString& text) {
  // Inside double quotes the shell gives meaning only to \ " $ and `, so only
  // they get a backslash; any other escape would be typed on the TV as is.
  QString escaped;
  for (const QChar c : text) {
    if (c == QLatin1Char(' ')) escaped += QStringLiteral("%s");
    else if (c == QLatin1Char('\n')) escaped += QLatin1Char(' ');
    else if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('$') || c == QLatin1Char('`')) {
      escaped += QLatin1Char('\\');
      escaped += c;
    } else {
      escaped += c;
    }
  }
  return QStringLiteral("input text \"") + escaped + QLatin1Char('"');
}

QString TclAdbClient::launchCommand(const QString& app) {
  if (app.contains(QStringLiteral("://")) || app.contains(QLatin1Char('/')))
    return QStringLiteral("am start -a android.intent.action.VIEW -d ") + quoteArgument(app);
  const QString pkg = quoteArgument(app);
  return QStringLiteral("monkey -p ") + pkg + QStringLiteral(" -c android.intent.category.LAUNCHER 1 || monkey -p ") +
         pkg + QStringLiteral(" -c android.intent.category.LEANBACK_LAUNCHER 1");
}

QCoro::Task<void> TclAdbClient::sendKey(RemoteKey key) {
  const int code = TclAdbKeyMap::requireCode(key);
  co_await sendKeyCode(code);
}

QCoro::Task<void> TclAdbClient::sendKeyCode(int code) {
  QString command = QStringLiteral("input keyevent ") + QString::number(code);
  co_await shellLocked(std::move(command), keyTimeout);
}

QCoro::Task<void> TclAdbClient::sendText(QString text) {
  QString command = textCommand(text);
  co_await shellLocked(std::move(command), textTimeout);
}

QCoro::Task<void> TclAdbClient::launchApp(QString app) {
  QString command = launchCommand(app);
  co_await shellLocked(std::move(command), launchTimeout);
}

QCoro::Task<std::optional<bool>> TclAdbClient::readPowerOn() {
  if (!m_connected || !m_conn) co_return std::nullopt;
  std::optional<bool> on;
  try {
    QString command = QStringLiteral("dumpsys power");
    QString output = co_await shellLocked(std::move(command), powerTimeout);
    on = TclAdbPowerParser::parse(output);
  } catch (...) {
    on.reset();
  }
  co_return on;
}

QCoro::Task<void> TclAdbClient::captureHwId() {
  QPointer<TclAdbClient> self(this);
  DeviceItem* r = record();
  if (!r) co_return;
  if (const std::optional<QString> stored = RemotePairStore::readTvHwId(*r);
      stored && DeviceIdentity::hwIdRank(*stored) >= 2)
    co_return;
  struct Source {
    const char* command;
    std::optional<QString> (*norm)(const std::optional<QString>&);
    const char* prefix;
  };
  static const Source sources[] = {
      {"getprop ro.serialno", &tcl_hwid::normSerial, "ser:"},
      {"getprop ro.boot.serialno", &tcl_hwid::normSerial, "ser:"},
      {"settings get secure android_id", &tcl_hwid::normAndroidId, "aid:"},
      {"cat /sys/class/net/eth0/address", &tcl_hwid::normMac, "mac:"},
      {"cat /sys/class/net/wlan0/address", &tcl_hwid::normMac, "mac:"},
  };
  std::optional<QString> id;
  for (const Source& s : sources) {
    QString command = QLatin1String(s.command);
    const std::optional<QString> raw = co_await runShell(std::move(command));
    if (!self) co_return;
    if (const std::optional<QString> v = s.norm(raw)) {
      id = QLatin1String(s.prefix) + *v;
      break;
    }
  }
  if (!id) {
    debugLog(log(QStringLiteral("no trustworthy tvHwId source on this TV")));
    co_return;
  }
  const QString hwId = *id;
  std::optional<bool> saved;
  QString failure;
  try {
    std::function<void(DeviceItem&)> write = [hwId](DeviceItem& item) { RemotePairStore::writeTvHwId(item, hwId); };
    saved = co_await writeThrough(std::move(write));
  } catch (const std::exception& e) {
    failure = QString::fromStdString(e.what());
  }
  if (!failure.isEmpty()) debugLog(log(QStringLiteral("captureHwId failed (non-fatal): ") + failure));
  else if (!saved) debugLog(log(QStringLiteral("captureHwId id=%1 (in-memory only)").arg(hwId)));
  else debugLog(log(QStringLiteral("captureHwId id=%1 dbWrite=%2").arg(hwId, *saved ? "true" : "false")));
}

QCoro::Task<void> TclAdbClient::dispose() {
  ++m_generation;
  m_inFlight.reset();
  m_inFlightGeneration = -1;
  closeConnection();
  co_return;
}

}  // namespace brelo

#include "tcl_adb_client.moc"
