#pragma once
// One-shot TCP senders: connect, write one payload, (optionally) take the
// first chunk of the answer, close. Network failures never raise: sendTCP
// answers with four-element status codes, sendTCPOneshot only logs.
#include <chrono>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QCoroTask>

namespace brelo {

// Status codes of sendTCP, always returned as four equal elements.
namespace TcpStatus {
inline constexpr int kDemo = 999;            // demo address, nothing sent
inline constexpr int kInvalidAddress = 888;  // fails the address check, nothing sent
inline constexpr int kNoReply = 111;         // written, no data within the reply window
inline constexpr int kError = 333;           // connect, write or stream error
inline constexpr int kClosed = 444;          // device closed before sending anything
}  // namespace TcpStatus

struct TcpSendTimings {
  std::chrono::milliseconds connectTimeout{1000};
  std::chrono::milliseconds replyTimeout{1000};
  std::chrono::milliseconds closeTimeout{1000};
};

struct TcpOneshotTimings {
  std::chrono::milliseconds connectTimeout{5000};
  int minTransmitWaitMs = 50;
  int maxTransmitWaitMs = 200;
  std::chrono::milliseconds closeTimeout{1000};
};

// The first chunk the device sends (byte values 0..255), or a status code
// repeated four times.
QCoro::Task<QList<int>> sendTCP(QString ipaddr, int port, QByteArray data, TcpSendTimings timings = {});

// Delivers `data` and closes; reads nothing back.
QCoro::Task<> sendTCPOneshot(QString host, int port, QByteArray data, TcpOneshotTimings timings = {});
// The same send, answering why it failed (invalid address, connect, write
// or stream error); none when the payload went out (or the demo address).
QCoro::Task<std::optional<QString>> sendTCPOneshotReporting(QString host, int port, QByteArray data,
                                                            TcpOneshotTimings timings = {});

// The four-element status answer of sendTCP for `code`.
QList<int> tcpStatusResult(int code);
// True when `result` is one of sendTCP's status answers.
bool isTcpStatusResult(const QList<int>& result);

}  // namespace brelo
