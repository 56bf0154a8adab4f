#pragma once
// Telnet shared by every Telnet-speaking part: the option-negotiation stream
// filter, ANSI stripping of received text, and the one-shot sender (connect,
// let the device finish negotiating, optionally wait for a prompt, write one
// payload, close). The sender never raises for network failures.
#include <chrono>
#include <map>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QCoroTask>

namespace brelo {

// Command codes of RFC 854.
namespace TelnetCode {
inline constexpr quint8 kIac = 255;
inline constexpr quint8 kDont = 254;
inline constexpr quint8 kDo = 253;
inline constexpr quint8 kWont = 252;
inline constexpr quint8 kWill = 251;
inline constexpr quint8 kSb = 250;
inline constexpr quint8 kSe = 240;
}  // namespace TelnetCode

// How option requests are answered. The default refuses everything.
class TelnetOptionPolicy {
 public:
  TelnetOptionPolicy() = default;
  TelnetOptionPolicy(bool refuseAll, std::map<int, int> optionReplies)
      : m_refuseAll(refuseAll), m_optionReplies(std::move(optionReplies)) {}

  bool refuseAll() const { return m_refuseAll; }
  // Option code -> command byte to answer with (the same entry serves DO and WILL).
  const std::map<int, int>& optionReplies() const { return m_optionReplies; }

 private:
  bool m_refuseAll = true;
  std::map<int, int> m_optionReplies;
};

// Splits a Telnet byte stream into data bytes and the negotiation answers to
// write back. One per connection; its state survives across chunks, so a
// command split between reads is handled.
class TelnetFilter {
 public:
  enum State {
    kData = 0,
    kIacSeen = 1,
    kOptionExpected = 2,     // after DO or WILL
    kSubnegotiation = 3,     // after IAC SB
    kSubnegotiationIac = 4,  // IAC inside a subnegotiation
    kRefusalOption = 5,      // after DONT or WONT
  };

  explicit TelnetFilter(TelnetOptionPolicy policy = {}) : m_policy(std::move(policy)) {}

  void processChunk(QByteArrayView bytes);
  void processByte(quint8 b);
  QByteArray takeReplies();
  QByteArray takeData();

  const TelnetOptionPolicy& policy() const { return m_policy; }
  const QByteArray& replies() const { return m_replies; }
  const QByteArray& data() const { return m_data; }
  int state() const { return m_state; }
  int pendingVerb() const { return m_pendingVerb; }
  bool hasReceived() const { return m_hasReceived; }
  // When the last command started in the data state; absent until then.
  const std::optional<QDateTime>& lastNegotiationAt() const { return m_lastNegotiationAt; }

 private:
  quint8 answerFor(quint8 option) const;

  TelnetOptionPolicy m_policy;
  QByteArray m_replies;
  QByteArray m_data;
  int m_state = kData;
  int m_pendingVerb = 0;
  bool m_hasReceived = false;
  std::optional<QDateTime> m_lastNegotiationAt;
};

// ECMA-48 control sequences (colours, cursor moves) in received text.
inline constexpr char kAnsiCsiPattern[] = "\\x1B\\[[0-?]*[ -/]*[@-~]";
QString stripAnsiEscapes(const QString& text);

struct TelnetOneshotTimings {
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds handshakeCap{2500};
  std::chrono::milliseconds pollPeriod{50};
  int minTransmitWaitMs = 50;
  int maxTransmitWaitMs = 200;
  std::chrono::milliseconds closeTimeout{1000};
};

QCoro::Task<> sendTelnetOneshot(QString host, int port, QByteArray data, std::chrono::milliseconds negotiationQuiet,
                                TelnetOptionPolicy policy, std::chrono::milliseconds readyTimeout, bool stripAnsi,
                                std::optional<QString> readyPattern, TelnetOneshotTimings timings = {});
// The same exchange, answering why it failed (unroutable or unresolved host,
// connect or write error, device gone before the send); none when the
// payload went out (or the demo address).
QCoro::Task<std::optional<QString>> sendTelnetOneshotReporting(QString host, int port, QByteArray data,
                                                               std::chrono::milliseconds negotiationQuiet,
                                                               TelnetOptionPolicy policy,
                                                               std::chrono::milliseconds readyTimeout, bool stripAnsi,
                                                               std::optional<QString> readyPattern,
                                                               TelnetOneshotTimings timings = {});

}  // namespace brelo
