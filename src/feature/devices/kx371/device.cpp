#include "feature/devices/kx371/device.h"

#include <memory>

#include <QStringDecoder>
#include <QCoroTimer>

#include "common/address_markers.h"
#include "common/async/async_latch.h"
#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/port_map_controls.h"
#include "common/socket_support.h"
#include "data/device_item.h"
#include "feature/devices/kx371/parser.h"

namespace brelo::kx371 {

namespace device_detail {

Json numberRange(int from, int count) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back(from + i);
  return list;
}

Json defaultGroupZero(const Json& name, int inputs, int outputs) {
  return Json{{keys::kId, "0"},
              {keys::kName, name},
              {keys::kInputs, numberRange(1, inputs)},
              {keys::kOutputs, numberRange(1, outputs)}};
}

// The old list as integers; none when it is not a list; raises when an element is no integer.
std::optional<Json> intList(const Json* old, const char* key) {
  if (!old || !old->is_object()) return std::nullopt;
  const auto it = old->find(key);
  if (it == old->end() || !it->is_array()) return std::nullopt;
  for (const Json& v : *it)
    if (!v.is_number_integer()) throw std::invalid_argument("element " + v.dump() + " is not an integer");
  return *it;
}

Json rebuiltList(const Json* old, const char* key, std::optional<int> length, const QString& logLine) {
  const Json fallback = length ? Json(std::vector<int>(static_cast<size_t>(*length), 0)) : Json::array();
  try {
    const std::optional<Json> list = intList(old, key);
    if (!list || (length && static_cast<int>(list->size()) != *length)) return fallback;
    return *list;
  } catch (const std::exception& e) {
    debugLog(logLine + QString::fromUtf8(e.what()));
    return fallback;
  }
}

// Rebuilds `map` to keys "1".."count" when its size is off (or it is empty).
void rebuildPorts(Json& map, int count, int otherCount, bool outputs) {
  if (!map.empty() && static_cast<int>(map.size()) == count) return;
  debugLog(QStringLiteral("initSettings: Re-initializing %1 (current: %2, expected: %3)")
               .arg(QLatin1String(outputs ? "outputs" : "inputs")).arg(map.size()).arg(count));
  const Json old = map;
  Json rebuilt = Json::object();
  for (int n = 1; n <= count; ++n) {
    const std::string key = std::to_string(n);
    const Json* rec = old.contains(key) ? &old[key] : nullptr;
    Json r = Json::object();
    const Json* name = rec && rec->is_object() && rec->contains(keys::kName) ? &(*rec)[keys::kName] : nullptr;
    if (name && name->is_string() && !name->get_ref<const std::string&>().empty()) {
      r[keys::kName] = *name;
    } else {
      r[keys::kName] = QLatin1String(outputs ? texts::kOutputPrefix : texts::kInputPrefix) + QString::number(n);
    }
    const char* listKey = outputs ? keys::kIn : keys::kOut;
    r[listKey] = rebuiltList(rec, listKey, std::nullopt,
                             QStringLiteral("initSettings: Invalid %1 list for %2 %3: ")
                                 .arg(QLatin1String(listKey), QLatin1String(outputs ? "output" : "input"))
                                 .arg(n));
    r[keys::kVol] = rebuiltList(rec, keys::kVol, otherCount,
                                QStringLiteral("initSettings: Invalid vol array for %1 %2: ")
                                    .arg(QLatin1String(outputs ? "output" : "input"))
                                    .arg(n));
    const Json* show = rec && rec->is_object() && rec->contains(keys::kShow) ? &(*rec)[keys::kShow] : nullptr;
    r[keys::kShow] = show && show->is_boolean() ? show->get<bool>() : true;
    if (outputs)
      r[keys::kRoutingVol] = rebuiltList(rec, keys::kRoutingVol, otherCount,
                                         QStringLiteral("initSettings: Invalid routingVol array for output %1: ").arg(n));
    rebuilt[key] = std::move(r);
  }
  map = std::move(rebuilt);
}

// Lines of a stream: line feed, carriage return and line feed, or carriage return.
class LineSplitter {
 public:
  QStringList push(const QString& text) {
    m_pending += text;
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
      const QChar c = m_pending[i];
      if (c == QLatin1Char('\n')) {
        lines << m_pending.mid(start, i - start);
        start = i + 1;
      } else if (c == QLatin1Char('\r')) {
        if (i + 1 == m_pending.size()) break;  // may be the first half of \r\n
        lines << m_pending.mid(start, i - start);
        if (m_pending[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
      }
    }
    m_pending = m_pending.mid(start);
    return lines;
  }
  qsizetype pendingSize() const { return m_pending.size(); }
  QStringList finish() {
    QStringList lines;
    QString rest = m_pending;
    m_pending.clear();
    if (rest.endsWith(QLatin1Char('\r'))) rest.chop(1);
    if (!rest.isEmpty()) lines << rest;
    return lines;
  }

 private:
  QString m_pending;
};

QCoro::Task<void> closeLogged(QTcpSocket* socket, std::chrono::milliseconds timeout, const char* failureLine) {
  if (!socket || socket->state() == QAbstractSocket::UnconnectedState) co_return;
  const bool closed = co_await net::closeWithin(socket, timeout);
  if (!closed) {
    debugLog(QLatin1String(failureLine) + QStringLiteral("close timed out"));
    socket->abort();
  }
}

}  // namespace device_detail
using namespace device_detail;

QString commandSet(const Json& settings) {
  if (!settings.is_object()) return QLatin1String(cmd::kTcp);
  const auto inner = settings.find(keys::kSettings);
  if (inner == settings.end() || !inner->is_object()) return QLatin1String(cmd::kTcp);
  const auto set = inner->find(keys::kCmdSet);
  if (set == inner->end() || set->is_null()) return QLatin1String(cmd::kTcp);
  return jsonValueText(*set);
}

bool isKnownCommandSet(const QString& set) {
  return set == QLatin1String(cmd::kTcp) || set == QLatin1String(cmd::kRs232);
}

Device::Device() {
  inputCount = 16;
  outputCount = 16;
  presetCount = 1;
  ioTables = Json{{keys::kInputs, numberRange(0, 16)}, {keys::kOutputs, numberRange(kFirstOutputNumber, 16)}};
  ports() = Json{{keys::kOutputs, Json::object()}, {keys::kInputs, Json::object()}};
  Json groups = Json::object();
  groups["0"] = defaultGroupZero(texts::kDefaultGroupName, 16, 16);
  settings() = Json{{keys::kSettings,
                     {{keys::kCmdSet, cmd::kTcp},
                      {keys::kShowModifiers, false},
                      {keys::kLastViewed, 1},
                      {keys::kAutoRefresh, false}}},
                    {keys::kGroups, std::move(groups)}};
  modes() = Json::object();
}

LoginOptions& Device::loginOptions() {
  static LoginOptions options;
  return options;
}

StatusReadOptions& Device::statusReadOptions() {
  static StatusReadOptions options;
  return options;
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (record.ipaddr == QLatin1String(kDemoAddress)) co_return ConnResult::success;
  const LoginOptions options = loginOptions();
  const QString host = record.ipaddr.trimmed();
  if (net::isUnroutableHostText(host)) {
    debugLog("kx371 login: no usable address " + host);
    co_return ConnResult::failed;
  }
  const std::optional<QHostAddress> address = co_await net::lookupFirstAddress(host, options.connectTimeout);
  if (!address || net::isUnroutableAddress(*address)) {
    debugLog("kx371 login: address not found " + host);
    co_return ConnResult::failed;
  }
  for (int attempt = 1; attempt <= options.attempts; ++attempt) {
    auto socket = std::make_unique<QTcpSocket>();
    QString error;
    const bool connected = co_await net::connectWithin(socket.get(), *address, options.port, options.connectTimeout, &error);
    if (connected) {
      if (co_await net::closeWithin(socket.get(), options.closeTimeout)) {
        co_await preciseSleep(options.settle);
        co_return ConnResult::success;
      }
      error = QStringLiteral("not closed within %1 ms").arg(options.closeTimeout.count());
    }
    debugLog(QStringLiteral("login: ") + error);
  }
  co_return ConnResult::failed;
}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["deviceProperties"] = lockableGroup("deviceProperties", {"manual", "Product Manual", "groupEdit", "Group", "refreshManual", "Refresh Now"});
  map["ports"] = lockableGroup("ports", {"portInfo", "Input/Output Setup", "inputVolModal", "Input Volume", "outputVolumeModal", "Output Volume per Input", "filter", "Filter"});
  map["settings"] = lockableGroup("settings", {"cmdSetModal", "Command Set", "showInputMatrixModifiers", "Show Matrix Details", "autoRefresh", "Auto Refresh"});
  return map;
}

void Device::initSettings() {
  if (item.kxId == QLatin1String("574")) {
    levelControlCount = 16;
    inputCount = 8;
    outputCount = 8;
    m_kindId = QStringLiteral("574");
  } else if (item.kxId == QLatin1String("371")) {
    levelControlCount = 32;
    inputCount = 16;
    outputCount = 16;
  }
  Json& p = ports();
  if (!p.is_object()) p = Json::object();
  if (!p.contains(keys::kOutputs) || !p[keys::kOutputs].is_object()) p[keys::kOutputs] = Json::object();
  if (!p.contains(keys::kInputs) || !p[keys::kInputs].is_object()) p[keys::kInputs] = Json::object();
  rebuildPorts(p[keys::kOutputs], outputCount, inputCount, true);
  rebuildPorts(p[keys::kInputs], inputCount, outputCount, false);

  Json& s = settings();
  if (!s.is_object()) s = Json::object();
  if (!s.contains(keys::kGroups) || !s[keys::kGroups].is_object()) s[keys::kGroups] = Json::object();
  Json& groups = s[keys::kGroups];
  Json name = texts::kDefaultGroupName;
  if (groups.contains("0") && groups["0"].is_object()) {
    const auto old = groups["0"].find(keys::kName);
    if (old != groups["0"].end() && !old->is_null()) name = *old;
  }
  groups["0"] = defaultGroupZero(name, inputCount, outputCount);
  if (!s.contains(keys::kSettings) || !s[keys::kSettings].is_object()) s[keys::kSettings] = Json::object();
  if (!s[keys::kSettings].contains(keys::kAutoRefresh)) s[keys::kSettings][keys::kAutoRefresh] = false;
  debugLog(QStringLiteral("initSettings: ") + jsonEncode(s));
}

Json Device::parsePorts(const Json&) {
  addOrUpdateShowProperty(ports());
  return ports();
}

Json Device::parsePresets(const Json&) { return modes(); }

QCoro::Task<bool> Device::remoteSetPortNames(Json, QPointer<PageContext>) {
  debugLog(QStringLiteral("remoteSetPortNames, ") + item.ipaddr);
  co_return true;
}

QString Device::generateCommand(const QStringList& arguments, const QString& command, const QString& set) const {
  return kx371::generateCommand(ports(), arguments, command, set);
}

void Device::dispose() {
  isDisposed = true;
  isRefreshing = false;
  if (m_readSocket) m_readSocket->abort();
}

QCoro::Task<void> Device::getAllSettings(DeviceDriver& device) {
  if (isRefreshing) {
    debugLog(QStringLiteral("getAllSettings: Already refreshing, skipping"));
    co_return;
  }
  if (isDisposed) {
    debugLog(QStringLiteral("getAllSettings: Device is disposed, skipping"));
    co_return;
  }
  isRefreshing = true;
  ports() = parsePorts(settings());
  if (item.ipaddr == QLatin1String(net::kDemoAddress)) {
    isRefreshing = false;
    co_return;
  }
  const StatusReadOptions options = statusReadOptions();
  const QString address = device.item.ipaddr.trimmed();
  auto socket = std::make_unique<QTcpSocket>();
  QTcpSocket* s = socket.get();
  QString connectError;
  bool connected = false;
  if (!isDisposed) {
    const QHostAddress target(address);
    if (target.isNull()) {
      connectError = QStringLiteral("invalid address");
    } else {
      connected = co_await net::connectWithin(s, target, options.port, options.connectTimeout, &connectError);
    }
  }
  if (isDisposed) {
    debugLog(connected ? QStringLiteral("getAllSettings: Device disposed after connection, closing socket")
                       : QStringLiteral("getAllSettings: Device disposed before connection"));
    if (connected) co_await closeLogged(s, options.closeTimeout, "Error closing socket: ");
    isRefreshing = false;
    co_return;
  }
  if (!connected) {
    debugLog(QStringLiteral("Error connecting to ") + address + QStringLiteral(": ") + connectError);
    isRefreshing = false;
    co_return;
  }
  m_readSocket = s;

  QString buffer;
  int blocks = 0;
  int levels = 0;
  bool complete = false;
  bool timedOut = false;
  QString failure;
  AsyncLatch ended;
  PreciseTimer deadline;
  deadline.setSingleShot(true);
  QStringDecoder decoder(QStringDecoder::Utf8);
  LineSplitter splitter;
  const int expectBlocks = outputCount;
  const int expectLevels = levelControlCount;
  auto takeLines = [&](const QStringList& lines) {
    for (const QString& line : lines) {
      if (isDisposed) {
        ended.open();
        return;
      }
      buffer += line;
      buffer += QLatin1Char('\n');
      if (line.contains(QLatin1String("</HMmx>"))) ++blocks;
      if (line.contains(QLatin1String("</HLevCtrl>"))) ++levels;
      if (blocks >= expectBlocks && levels >= expectLevels) complete = true;
    }
    if (complete) ended.open();
  };
  // Taken in pieces, so a flood is stopped at the cap as it comes.
  constexpr qint64 kReadPiece = 64 * 1024;
  auto onData = [&] {
    while (!ended.isOpen() && s->bytesAvailable() > 0) {
      const QByteArray chunk = s->read(kReadPiece);
      if (chunk.isEmpty()) return;
      const QString text = decoder.decode(chunk);
      if (decoder.hasError()) {
        // The lines before the first bad byte still count.
        const qsizetype bad = text.indexOf(QChar(QChar::ReplacementCharacter));
        takeLines(splitter.push(bad < 0 ? text : text.left(bad)));
        if (!ended.isOpen() || !complete) failure = QStringLiteral("the mixer sent bytes that are not UTF-8");
        ended.open();
        return;
      }
      takeLines(splitter.push(text));
      if (!ended.isOpen() && buffer.size() + splitter.pendingSize() > options.maxStatusChars) {
        // The complete lines so far still count; the rest is not waited for.
        failure = QStringLiteral("the mixer sent more than %1 characters").arg(options.maxStatusChars);
        ended.open();
      }
    }
  };
  auto onEnd = [&] {
    if (ended.isOpen()) return;
    if (s->bytesAvailable() > 0) onData();
    if (!ended.isOpen()) takeLines(splitter.finish());
    ended.open();
  };
  QObject context;
  QObject::connect(s, &QIODevice::readyRead, &context, onData);
  QObject::connect(s, &QAbstractSocket::disconnected, &context, onEnd);
  QObject::connect(s, &QAbstractSocket::errorOccurred, &context, [&](QAbstractSocket::SocketError e) {
    if (e == QAbstractSocket::RemoteHostClosedError) {
      onEnd();
      return;
    }
    if (ended.isOpen()) return;
    failure = s->errorString();
    ended.open();
  });
  QObject::connect(&deadline, &QTimer::timeout, &context, [&] {
    if (ended.isOpen()) return;
    timedOut = true;
    ended.open();
  });
  deadline.start(static_cast<int>(options.readTimeout.count()));
  if (s->bytesAvailable() > 0) onData();
  co_await ended.wait();
  deadline.stop();
  QObject::disconnect(s, nullptr, &context, nullptr);

  if (complete && !isDisposed) {
    co_await closeLogged(s, options.closeTimeout, "Error closing socket in forEach completion: ");
  } else if (timedOut) {
    debugLog(QStringLiteral("Timeout reached after %1 seconds, closing socket").arg(options.readTimeout.count() / 1000.0));
    if (!isDisposed) co_await closeLogged(s, options.closeTimeout, "Error closing socket on timeout: ");
  } else if (!failure.isEmpty()) {
    debugLog(QStringLiteral("Error during data processing: ") + failure);
    if (!isDisposed) co_await closeLogged(s, options.closeTimeout, "Error closing socket: ");
  } else if (isDisposed) {
    co_await closeLogged(s, options.closeTimeout, "Error closing socket in forEach: ");
  }
  if (!isDisposed && blocks < expectBlocks) {
    debugLog(QStringLiteral("Less than %1 </HMmx> occurrences received, closing socket").arg(expectBlocks));
    co_await closeLogged(s, options.closeTimeout, "Error closing socket in finally: ");
  }
  m_readSocket = nullptr;

  QString error;
  try {
    const StatusLines status = splitStatus(buffer);
    applyStatus(ports(), status, inputCount, outputCount);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!error.isEmpty()) debugLog(QStringLiteral("Error connecting to ") + address + QStringLiteral(": ") + error);
  isRefreshing = false;
}

}  // namespace brelo::kx371
