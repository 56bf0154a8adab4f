#pragma once
// What the persistent TCP and Telnet pools share: one open socket per target
// "host:port" (the texts as given, no name resolution), a rolling buffer of
// what the device sent, the connection-level re-login macro ids, status rows
// for the connection manager dialog, and the idle sweep. The two managers add
// their own way of opening a connection.
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <QCoroTask>

namespace brelo {
class TelnetFilter;
}

namespace brelo::kx7 {

// Waits at least `duration` (coarse timers may fire a little early).
QCoro::Task<> sleepAtLeast(std::chrono::milliseconds duration);

// One row of the connection manager dialog.
struct ConnectionStatus {
  QString host;
  int port = 0;
  bool isConnected = true;  // always true for a listed connection
  QDateTime lastActivity;
  std::optional<QString> reauthMacroId;
};

// Every wait of the pools, replaceable so tests run them short.
struct PersistentConnectionTimings {
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds sweepInterval{30000};
  std::chrono::milliseconds idleLimit{300000};  // idle longer than this is closed
  std::chrono::milliseconds pollPeriod{100};    // pattern and prompt polling
  // Telnet sessions only.
  std::chrono::milliseconds settleCap{3000};
  std::chrono::milliseconds settleQuiet{200};
  std::chrono::milliseconds defaultReadyTimeout{10000};
  std::chrono::milliseconds closeTimeout{1000};
};

class PersistentConnectionPool : public QObject {
  Q_OBJECT
 public:
  static constexpr qsizetype kResponseBufferCap = 8192;

  static QString connectionKey(const QString& host, int port);

  // The last 8192 characters received, or none without connection or data.
  std::optional<QString> getRecentResponse(const QString& host, int port) const;
  // The whole buffer, "" without connection.
  QString peekResponseBuffer(const QString& host, int port) const;
  // Empties an open connection's buffer; an unknown target is left alone.
  void clearResponseBuffer(const QString& host, int port);

  std::optional<QString> getReauthMacroId(const QString& host, int port) const;
  void setReauthMacroId(const QString& host, int port, const std::optional<QString>& macroId);

  // One row per open connection, in opening order, keyed "host:port".
  std::vector<std::pair<QString, ConnectionStatus>> getConnectionStatuses() const;
  bool hasConnection(const QString& host, int port) const;

  void closeConnection(const QString& host, int port);
  void closeAll();
  void dispose();

  // Empty patterns never match; a regular expression ignoring case with "."
  // matching line ends, else a plain substring test ignoring case.
  static bool matchesPattern(const QString& text, const QString& pattern);

  // One tick of the idle sweep at `now` (the timer passes the current time).
  void runIdleSweep(const QDateTime& now);
  bool isSweepRunning() const { return m_keepaliveTimer != nullptr; }

  void setTimings(const PersistentConnectionTimings& timings) { m_timings = timings; }
  const PersistentConnectionTimings& timings() const { return m_timings; }

 Q_SIGNALS:
  void changed();
  // Text that came in on a pooled connection (after the Telnet filter), as it
  // went into the connection's buffer.
  void received(const QString& host, int port, const QString& text);
  // A new Telnet session is waiting up to `capMs` for the device to finish
  // option negotiation before anything is sent.
  void settling(const QString& host, int port, qint64 capMs);

 protected:
  explicit PersistentConnectionPool(QObject* parent = nullptr);
  ~PersistentConnectionPool() override;

  // One open (or opening) connection. It owns its socket; dropping the entry
  // ends the subscription and releases the socket.
  struct Entry {
    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry();

    QString key;
    QString host;
    int port = 0;
    QPointer<QTcpSocket> socket;
    QDateTime lastActivity;
    QList<QMetaObject::Connection> subscription;
    QString responseBuffer;
    std::unique_ptr<TelnetFilter> filter;  // Telnet sessions only
  };

  // Log prefix of the manager ("ConnectionManager ", "TelnetConnectionManager ").
  virtual QString logName() const = 0;

  // Connects within the connect timeout with no-delay on; the socket (owned
  // by the caller), or null with `error` filled.
  QCoro::Task<QTcpSocket*> openSocket(QString host, int port, QString* error);
  // A new entry for an opened socket, already fed by the socket: incoming
  // data goes into the buffer (through `withTelnetFilter`'s filter, whose
  // negotiation answers are written back at once) and the peer's close drops
  // the pooled entry that still holds this socket.
  std::unique_ptr<Entry> makeEntry(const QString& host, int port, QTcpSocket* socket, bool withTelnetFilter);
  // Pools an opened entry and returns its socket. When a racing open of the
  // same target was pooled first, this one is closed and the pooled socket
  // returned; a socket the device already closed gives null.
  QTcpSocket* store(std::unique_ptr<Entry> entry);
  // Cancels the subscription, then closes the socket.
  void closeEntrySocket(Entry& entry);
  Entry* find(const QString& host, int port);
  const Entry* find(const QString& host, int port) const;
  // Forgets the connection of `socket` after its write failed, closing it.
  // A newer connection of the same target, opened while the write waited,
  // stays; a socket already gone takes nothing along.
  void dropAfterFailure(const QString& host, int port, const QPointer<QTcpSocket>& socket);
  void touch(const QString& host, int port);
  // Writes and waits for the flush; false with `error` filled on failure.
  QCoro::Task<bool> writeAndFlush(QPointer<QTcpSocket> socket, QByteArray bytes, QString* error);
  // writeAndFlush in two steps, for senders that mostly need no wait: the
  // write and flush, answering the outcome when the bytes went out at once
  // (the usual case), none while some still wait in the socket; then
  // finishWrite waits for those as writeAndFlush does.
  std::optional<bool> writeAtOnce(const QPointer<QTcpSocket>& socket, const QByteArray& bytes, QString* error);
  QCoro::Task<bool> finishWrite(QPointer<QTcpSocket> socket, QString* error);
  // Polls the whole buffer for `pattern` until `timeout`; !require at the end.
  QCoro::Task<bool> pollForPattern(QString host, int port, QString pattern, bool require, bool stripAnsi,
                                   std::chrono::milliseconds timeout);

  static void appendCapped(QString& buffer, const QString& text);
  void clearReauthMacroIds() { m_reauthMacroIds.clear(); }

 private:
  void startKeepaliveTimer();
  void stopKeepaliveTimerIfIdle();
  void handlePeerClosed(const QString& key, QTcpSocket* socket);
  void handleData(Entry& entry);

  std::vector<std::unique_ptr<Entry>> m_connections;
  QHash<QString, std::optional<QString>> m_reauthMacroIds;
  QTimer* m_keepaliveTimer = nullptr;
  PersistentConnectionTimings m_timings;
};

}  // namespace brelo::kx7
