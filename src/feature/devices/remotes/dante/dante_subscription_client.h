#pragma once
// The Dante routing-control (ARC) protocol to one device at a time over UDP
// port 4440: the receive-channel count and pages, and making or clearing one
// subscription. Replies are not decoded field by field: each request is
// followed by a fixed listen window, and success is graded afterwards by
// looking for the expected names as ASCII in what came back.
//
// Exchanges run one after another in a queue inside the client, each with
// its own inbox that only datagrams from the target's address and port 4440
// reach, so a row action, a probe and a bulk run never read each other's
// replies.
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/async/async_serial.h"
#include "feature/devices/remotes/dante/dante_models.h"

class QUdpSocket;

namespace brelo::remotes::dante {

inline constexpr quint16 kDanteArcPort = 4440;
inline constexpr const char* kDanteClientClosedText = "DanteSubscriptionClient is closed";
inline constexpr int kDanteMaxNameBytes = 255;
// What one listen window keeps: a device answers a request with a datagram or
// a few; whatever comes beyond these is read and dropped.
inline constexpr qsizetype kDanteMaxRepliesPerExchange = 64;
inline constexpr qsizetype kDanteMaxReplyBytesPerExchange = 128 * 1024;
// Datagrams read per event-loop turn; the rest wait for the next turn.
inline constexpr int kDanteMaxDatagramsPerRead = 64;

// A name or channel that cannot go on the wire; nothing was sent.
class DanteArgumentError : public std::invalid_argument {
 public:
  explicit DanteArgumentError(const QString& message) : std::invalid_argument(message.toStdString()) {}
};

struct DanteArcExchangeResult {
  QByteArray request;       // the datagram sent (the last one of a multi-request operation)
  QList<QByteArray> replies;  // every datagram heard during the wait(s), in order
  DanteArcFraming framing = DanteArcFraming::wrap2830;

  // "<request hex> → <first reply hex> (+n)" or "... → no reply"
  QString debugHex() const;
};

// The listen windows after each request; tests shorten them.
struct DanteArcTimings {
  std::chrono::milliseconds countWait{600};
  std::chrono::milliseconds pageWait{700};
  std::chrono::milliseconds writeWait{700};
};

class DanteSubscriptionClient : public QObject {
  Q_OBJECT
 public:
  explicit DanteSubscriptionClient(QObject* parent = nullptr);
  ~DanteSubscriptionClient() override;

  void setTimings(const DanteArcTimings& t) { m_timings = t; }
  const DanteArcTimings& timings() const { return m_timings; }
  quint16 sequence() const { return m_sequence; }
  void setSequence(quint16 s) { m_sequence = s; }
  DanteArcFraming framing() const { return m_framing; }
  bool isClosed() const { return m_closed; }

  QCoro::Task<DanteArcExchangeResult> queryChannelCount(QHostAddress device);
  QCoro::Task<DanteArcExchangeResult> queryRxStatus(QHostAddress device);
  QCoro::Task<std::optional<DanteArcFraming>> probeFraming(QHostAddress device);
  QCoro::Task<DanteArcExchangeResult> makeSubscription(qint64 rxChannel, QHostAddress device, QString txChannel,
                                                       QString txDevice, DanteProtocolVersion version);
  QCoro::Task<DanteArcExchangeResult> clearSubscription(qint64 rxChannel, QHostAddress device,
                                                        DanteProtocolVersion version);
  QCoro::Task<void> close();

  static std::optional<int> parseRxChannelCount(const QList<QByteArray>& replies);
  static bool repliesContainAscii(const QList<QByteArray>& replies, const QString& text);
  static DanteSubConfidence confidenceForMake(const std::optional<DanteArcExchangeResult>& query,
                                              const QString& txChannel, const QString& txDevice,
                                              const DanteArcExchangeResult& make);
  static DanteSubConfidence confidenceForClear(const std::optional<QString>& oldTxChannel,
                                               const std::optional<QString>& oldTxDevice,
                                               const std::optional<DanteArcExchangeResult>& query,
                                               const DanteArcExchangeResult& clear);

  // The wire forms, pure.
  static QByteArray frame(DanteArcFraming framing, quint16 sequence, const QByteArray& commandId,
                          const QByteArray& body);
  static QByteArray countBody();
  static QByteArray pageBody(int page);
  static QByteArray makeBody(DanteProtocolVersion version, qint64 rxChannel, const QByteArray& txChannel,
                             const QByteArray& txDevice);
  static QByteArray clearBody(DanteProtocolVersion version, qint64 rxChannel);
  // Trimmed printable ASCII of at most 255 bytes; raises DanteArgumentError
  // naming `field` otherwise.
  static QByteArray encodeName(const QString& field, const QString& name);

 private:
  struct Inbox;
  QCoro::Task<DanteArcExchangeResult> exchangeWithFallback(QHostAddress device, QByteArray commandId, QByteArray body,
                                                           std::chrono::milliseconds wait);
  QCoro::Task<DanteArcExchangeResult> exchangeLocked(QHostAddress device, DanteArcFraming framing,
                                                     QByteArray commandId, QByteArray body,
                                                     std::chrono::milliseconds wait);
  void ensureSocket();
  void dropSocket();
  void handleReadyRead();

  DanteArcTimings m_timings;
  quint16 m_sequence = 1;
  DanteArcFraming m_framing = DanteArcFraming::wrap2830;
  QUdpSocket* m_socket = nullptr;
  std::shared_ptr<Inbox> m_inbox;  // the exchange in progress, or none
  bool m_closed = false;
  bool m_readScheduled = false;
  AsyncSerial m_serial;
};

}  // namespace brelo::remotes::dante
