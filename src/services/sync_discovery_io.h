#pragma once
// LAN sync discovery: the responder that tells senders this receiver's
// address and sync port, and the scan that asks for receivers. Every
// address and port is a parameter (tests point them at loopback).
#include <chrono>
#include <optional>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QCoroTask>

#include "services/sync_types.h"

namespace brelo {

namespace sync_discovery {
inline constexpr quint16 kDiscoveryPort = 8082;
inline constexpr int kDefaultSyncPort = 8081;
inline constexpr const char* kDiscoverWord = "BRELO_SYNC_DISCOVER";
inline constexpr const char* kReceiveWord = "BRELO_SYNC_RECEIVE";
inline constexpr const char* kBroadcastTarget = "255.255.255.255";
// Replies the responder sends in any one second; the rest are dropped, so
// a flood of requests cannot turn this machine into a reflector.
inline constexpr int kMaxRepliesPerSecond = 10;
}  // namespace sync_discovery

// "BRELO_SYNC_DISCOVER" and a line feed.
QByteArray discoveryRequestDatagram();
// "BRELO_SYNC_RECEIVE", tab, address, tab, port, line feed.
QByteArray discoveryReplyDatagram(const QString& ip, int port);
// The request word, with white space around it only.
bool isDiscoveryRequest(const QByteArray& datagram);
// A reply read as a recipient: none unless it has the prefix, an address and
// a port field, and the address is a dotted IPv4 address (it becomes the
// URL's host). A port field that is no number gives 8081.
std::optional<SyncRecipient> parseDiscoveryReply(const QByteArray& datagram, const QString& sourceAddress);

struct DiscoveryResponderOptions {
  QHostAddress bindAddress{QHostAddress::AnyIPv4};
  quint16 port = sync_discovery::kDiscoveryPort;
  int maxRepliesPerSecond = sync_discovery::kMaxRepliesPerSecond;
};

// Starts answering discovery requests with this address and port, or
// changes the reply of the running responder (its socket stays as bound).
bool startDiscoveryResponder(const QString& ip, int port, DiscoveryResponderOptions options = {});
void stopDiscoveryResponder();
bool discoveryResponderRunning();
// The reply the running responder gives ("ip:port"), empty when none.
QString discoveryResponderReply();

// Receivers one scan keeps, and one page lists: any peer may answer a
// broadcast, as often as it likes.
inline constexpr int kMaxSyncRecipients = 256;

struct RecipientScanOptions {
  QHostAddress target{QString::fromLatin1(sync_discovery::kBroadcastTarget)};
  quint16 targetPort = sync_discovery::kDiscoveryPort;
  QHostAddress bindAddress{QHostAddress::AnyIPv4};
  int maxRecipients = kMaxSyncRecipients;
};

// Sends one request and gathers replies until `duration` ends; the first
// reply per "host:port", in arrival order. Never fails.
QCoro::Task<QList<SyncRecipient>> scanForRecipients(std::chrono::milliseconds duration,
                                                    RecipientScanOptions options = {});

}  // namespace brelo
