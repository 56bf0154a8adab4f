#pragma once
// The units' two command transports: the one-shot IPTV_CMD frame send to TCP
// 9001 (the reply comes back on the driver's listener) and one Telnet
// exchange on 9999 that ends as soon as the answer is recognised.
#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include "feature/devices/kx709/constants.h"
#include "feature/devices/kx709/telnet_commands.h"

namespace brelo::kx709 {

struct FrameSendTimings {
  std::chrono::milliseconds settle = kTcpSettle;
  std::chrono::milliseconds closeTimeout = kCloseTimeout;
};

// Connects within `timeout`, writes the frame, waits a moment and closes;
// nothing is read. None when it went out, else why not.
QCoro::Task<std::optional<QString>> sendTCP709(QString ip, int port, QByteArray payload, QString caller,
                                               std::chrono::milliseconds timeout, FrameSendTimings timings = {});

struct TelnetTimings {
  std::chrono::milliseconds connectTimeout = kTelnetConnectTimeout;
  std::chrono::milliseconds quiet = kTelnetQuiet;
  std::chrono::milliseconds closeTimeout = kCloseTimeout;
};

// How an exchange ended: `ok` with the result text ("Timeout", "Error: ...",
// "invalid_ip", "demo", the answer or the raw text), or not ok with the fault
// (connect, write or close failure).
struct TelnetExchange {
  bool ok = false;
  QString text;
};

// One exchange; `onAnswer` gets a recognised answer (before completion).
QCoro::Task<TelnetExchange> sendTelnet(QString ip, int port, QByteArray bytes, QString caller,
                                       std::optional<std::chrono::milliseconds> window,
                                       std::function<void(const TelnetAnswer&)> onAnswer, TelnetTimings timings = {});

}  // namespace brelo::kx709
