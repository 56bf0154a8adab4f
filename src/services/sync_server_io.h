#pragma once
// The LAN sync receive side: "/sync-receive" on one HTTP server per
// application, shared by two owners ("ui", "mcp") through an owner tag.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QCoroTask>

#include "services/sync_types.h"

namespace brelo {

class CancelToken;

namespace sync_receive_text {
inline constexpr const char* kPath = "/sync-receive";
inline constexpr const char* kOwnerUi = "ui";
inline constexpr const char* kOwnerMcp = "mcp";
inline constexpr const char* kConfigApplied = "Config applied";
inline constexpr const char* kJsonContentType = "application/json; charset=utf-8";
inline constexpr const char* kBodyTooLarge = "Request body too large";
inline constexpr const char* kInvalidUtf8 = "Invalid request body: not UTF-8";
inline constexpr const char* kInvalidJson = "Invalid request body: not JSON";
// Instances send JSON from no web page; anything else may be a page in a
// browser posting across sites, and is refused before its body is read.
inline constexpr const char* kSentType = "application/json";
inline constexpr const char* kCrossSite = "Requests from web pages are not accepted";
inline constexpr const char* kNotJsonType = "Content-Type must be application/json";
inline constexpr const char* kForeignHost = "Host is not an address of this device";
// One sync is read and put to the user at a time; another sender meanwhile
// is told so at once, its body unread.
inline constexpr const char* kBusy = "busy";
// A sender whose last sync was declined (or whose question went unanswered)
// is not asked again for a while, so one address cannot keep a question on
// the user's screen by sending again and again.
inline constexpr const char* kDeclinedRecently =
    "The receiving device declined a sync from this computer a few minutes ago; ask its user, then send again later.";
// An empty list would wipe the receiver's devices: the store never applies
// it, so the sender is told so rather than thanked.
inline constexpr const char* kEmptyReplaceRefused =
    "Sync refused: an empty device list cannot replace the device list here; nothing was changed.";
// The store replaces its list only when it can read every device sent.
inline constexpr const char* kUnreadableReplaceRefused =
    "Sync refused: %1 of %2 devices sent cannot be read here (%3), so they cannot replace the device list; nothing "
    "was changed. The sending device needs a compatible build.";
inline constexpr const char* kReplaceNotStored =
    "Sync refused: the device list here could not be replaced (the device store is not available); nothing was "
    "changed.";
// An upsert or insert-only apply that stored none of the devices sent.
inline constexpr const char* kUnreadableApplyRefused =
    "Sync refused: %1 of %2 devices sent cannot be read here (%3), so none was applied. The sending device needs a "
    "compatible build.";
inline constexpr const char* kNothingAppliedRefused =
    "Sync refused: none of the %1 devices sent could be applied here (%2 cannot be read; %3 match more than one "
    "device here or could not be stored).";
// The success answer of an apply that stored some of the devices sent and
// failed on others: the sender hears the counts.
// Rows left out before the apply (their layouts cannot be stored here): the
// replace is refused whole, and an apply that stores none of the rows says why.
inline constexpr const char* kRowsRefusedReplace = "Sync refused: %1; nothing was changed.";
inline constexpr const char* kRowsRefusedApply = "Sync refused: none of the %1 devices sent was applied. %2";
inline constexpr const char* kConfigAppliedInPart =
    "Config applied in part (%1): inserted=%2, updated=%3, skipped=%4, failed=%5";
// What follows the counts: which devices failed and why.
inline constexpr const char* kAppliedInPartWhy = ". Not applied: %1";
inline constexpr const char* kPartUnreadable = "%1 cannot be read here (%2)";
inline constexpr const char* kPartNotStored = "%1 match more than one device here or could not be stored";
}  // namespace sync_receive_text

// Why the device store refused to replace its list with `rows` (a replace it
// did not apply): the text a receiver answers and shows.
QString syncReplaceRefusal(const Json& rows);

// How a receiver answers an apply of `rows`: a refusal when nothing sent could
// be applied (a replace the store refused, or an upsert or insert-only whose
// every device failed; devices skipped as already present count as applied),
// else the success message, which carries the counts when some devices failed.
// An empty list that is no replace asks for nothing and is answered as applied.
struct SyncApplyAnswer {
  std::optional<QString> refusal;
  QString message;
};
// `rowsLeftOut` says why rows were left out before the apply (`leftOutCount`
// of them, counted in `result.failed`); empty when none were. A replace with
// rows left out, or an apply that stored none of the rows, is refused with it;
// an apply in part names the devices that failed and why.
SyncApplyAnswer syncApplyAnswer(const Json& rows, const SyncApplyResult& result, const QString& rowsLeftOut = {},
                                int leftOutCount = 0);

// A receive body above this is refused: a 1,000-device list is about 1 MiB,
// so this leaves room for large layouts without letting a sender exhaust memory.
inline constexpr qint64 kMaxSyncBodyBytes = 64LL * 1024 * 1024;
// And a body of more JSON values than this is refused before it is read
// into memory: tiny values cost the reader a hundred times their bytes, and
// a device is a few dozen values (its layout is one text).
inline constexpr qint64 kMaxSyncBodyValues = 2'000'000;

// Who sent a payload: the remote address of the connection, and a token
// cancelled when the sender hangs up before its answer, so a question about
// the payload can go with it. Reads as the address where only that matters.
struct SyncSender {
  SyncSender(QString ip = QString(), std::shared_ptr<CancelToken> gone = {}) : ip(std::move(ip)), gone(std::move(gone)) {}
  operator QString() const { return ip; }
  // The handler's success message for the sender, when it has one other than
  // "Config applied" (the counts of a partial apply).
  void answer(const QString& message) const {
    if (answered) *answered = message;
  }
  QString ip;
  std::shared_ptr<CancelToken> gone;  // none when nobody watches the sender
  std::shared_ptr<QString> answered;  // none when nobody reads the answer
};

// Raised by a payload handler when the user declined the sync, or let the
// question about it go unanswered or outlast its sender: the server then
// asks nothing more of that sender for `SyncReceiveServerOptions::declinedQuiet`.
class SyncDeclinedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Applies or refuses one received payload; raising refuses it with what().
using SyncPayloadHandler = std::function<QCoro::Task<void>(SyncRequestPayload payload, SyncSender sender)>;

struct SyncHttpRequest {
  QByteArray method;
  QString path;  // without the query
  QByteArray body;
  QString remoteAddress;
  bool bodyTooLarge = false;  // the server stopped reading at the cap
  std::shared_ptr<CancelToken> senderGone = nullptr;
};

struct SyncHttpReply {
  int status = 200;
  QByteArray contentType;  // empty: none set
  QByteArray body;
  bool declined = false;  // the handler raised SyncDeclinedError
};

SyncHttpReply syncSuccessReply(const QString& message = QString::fromLatin1(sync_receive_text::kConfigApplied));
SyncHttpReply syncErrorReply(const QString& message);

// One request to the endpoint, start to answer.
QCoro::Task<SyncHttpReply> handleSyncReceiveRequest(SyncHttpRequest request, SyncPayloadHandler onPayload);

struct SyncReceiveServerOptions {
  QHostAddress bindAddress{QHostAddress::AnyIPv4};
  qint64 maxBodyBytes = kMaxSyncBodyBytes;
  // A sender that stops sending (mid-body too) is cut off after this.
  unsigned idleTimeoutSec = 30;
  // Longer than the page's 100 s confirmation, shorter than the sender's 120 s.
  int handlerTimeoutMs = 110000;
  // A full-size body over a slow link still arrives within the sender's own
  // 120 s send time-out; a sender slower than that has given up anyway.
  int requestDeadlineMs = 120000;
  int headDeadlineMs = 10000;
  unsigned maxConnectionsPerAddress = 8;
  // All bodies being received or waiting for their answer, together: room
  // for two full-size bodies, so a second sender may stream in while the
  // first is put to the user.
  qint64 maxPendingBodyBytes = 2 * kMaxSyncBodyBytes;
  // How long a declined sender is refused without a question; a restart of
  // receive mode forgets them all.
  std::chrono::milliseconds declinedQuiet{std::chrono::minutes(5)};
  // At most this many declined senders are remembered (the oldest go first).
  int maxDeclinedSenders = 256;
};

// The gate a request passes on its head alone, before its body is read:
// none to go on, or the refusal (404 for other routes, 403 for a request a
// browser page could have sent or one addressed by a name, 415 for a body
// that is not JSON, 413 for a declared length over `maxBodyBytes`). Runs on
// the server's thread.
std::optional<SyncHttpReply> checkSyncReceiveHead(const QByteArray& method, const QByteArray& path,
                                                  const std::function<std::optional<QByteArray>(const char*)>& header,
                                                  const QHostAddress& localAddress, qint64 maxBodyBytes);

// Binds the receive server for `owner`; false (logged) when another owner
// holds it, the same owner holds it on another port, or binding fails.
bool startSyncReceiveServer(int port, SyncPayloadHandler onPayload, const QString& owner,
                            SyncReceiveServerOptions options = {});
// Closes the server when `owner` holds it (true also when none runs).
bool stopSyncReceiveServer(const QString& owner);
bool syncReceiveRunning();
std::optional<int> syncReceivePort();
std::optional<QString> syncReceiveOwner();

}  // namespace brelo
