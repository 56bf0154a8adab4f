#pragma once
// Small building blocks shared by the one-shot socket senders (tcp, telnet,
// udp) and the mvTp client: address checks, bounded connect/close/lookup
// waits.
#include <chrono>
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QCoroTask>

#include "common/address_markers.h"

class QAbstractSocket;
class QTcpSocket;

namespace brelo::net {

enum class LinkFailure;

// Errors of the senders that raise (sendUDP, the mvTp sends): a text that is
// no address, a bad argument, and a socket in the wrong state (bind, lookup,
// short or failed send).
class AddressParseError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
class NetArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
class NetStateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses an address text (trimmed); raises AddressParseError when it is none.
QHostAddress parseAddressOrThrow(const QString& text);

// Switches the socket's permission to send to broadcast addresses (Qt turns
// it on for every UDP socket; the senders set it as their mode asks).
void setBroadcastPermission(QAbstractSocket* socket, bool on);

// A dotted quad whose first octet is 1 to 255 and whose others are 0 to 255,
// without leading zeros: the device record address check (common_func).
bool checkIp(const QString& text);

// The one destination check of every sender (HTTP, TCP, Telnet, UDP, mvTp,
// ping). On Linux a connect or send to an any-address reaches this machine,
// and a text that is checked in one form but connected in another (Qt and the
// resolver drop white space) slips past every other test. So a destination
// text is refused when it is one of the two record markers, holds white space
// anywhere, or spells an any-address in any form ("0", "0.0.0.0",
// "000.000.000.000", "0x0", "::", "[::]", "::0", "0:0::0", "::ffff:0.0.0.0",
// ...). The empty text is not refused here; each sender gives it its own meaning.
bool isUnroutableHostText(const QString& text);
// The check after resolution: the null address and every any-address (IPv4,
// IPv6 with or without a scope, IPv4-mapped).
bool isUnroutableAddress(const QHostAddress& address);

// Both checks for callers whose client resolves the name itself (the HTTP
// clients): true when the text is refused or when any address the name
// resolves to is an any-address. A name that does not resolve in `timeout`
// passes; the connect then fails on its own.
QCoro::Task<bool> resolvesToUnroutable(QString host, std::chrono::milliseconds timeout);

// Connects within `timeout`; false (with `error` filled) on refusal, failure
// or time-out, and `why` says which of them it was. The socket is left as it
// is for the caller to close.
QCoro::Task<bool> connectWithin(QTcpSocket* socket, QHostAddress address, quint16 port,
                                std::chrono::milliseconds timeout, QString* error, LinkFailure* why = nullptr);

// Closes gracefully, waiting at most `timeout`; false when the socket did not
// reach the unconnected state in time (it is then aborted).
QCoro::Task<bool> closeWithin(QAbstractSocket* socket, std::chrono::milliseconds timeout);

// The first address of a name lookup (an address text resolves to itself);
// absent when the lookup fails, finds nothing or takes longer than `timeout`.
// A text refused by isUnroutableHostText, or a name with an any-address among
// its results, gives the null address, which isUnroutableAddress refuses.
QCoro::Task<std::optional<QHostAddress>> lookupFirstAddress(QString host, std::chrono::milliseconds timeout);

// clamp(ceil(n / 100), minMs, maxMs): the time given to the OS to put a
// payload on the wire before a close.
int transmissionWaitMs(qsizetype payloadBytes, int minMs = 50, int maxMs = 200);

// Lets queued events run once.
QCoro::Task<> yieldToEventLoop();

}  // namespace brelo::net
