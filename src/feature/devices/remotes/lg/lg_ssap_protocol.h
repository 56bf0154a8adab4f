#pragma once
// The LG webOS SSAP words as pure functions: the registration payload and
// message, a request message, what one incoming frame holds, and the check
// of the pointer socket address the TV hands out. The client wires them to
// its WebSockets.
#include <optional>

#include <QString>
#include <QUrl>

#include "common/json_fwd.h"

namespace brelo {

struct LgSsapMessage {
  // Not a JSON object: `badText` is the failure ("Bad LG message: ...").
  bool bad = false;
  QString badText;
  std::optional<QString> type;
  std::optional<QString> id;
  JsonPtr whole;    // the whole object
  JsonPtr payload;  // its "payload" when that is an object, else none
};

class LgSsapProtocol {
 public:
  LgSsapProtocol() = delete;

  // wss://<address>:3001 (no path).
  static QUrl channelUri(const QString& address, int port);
  // The members in the order the TV's registration reads them; "client-key"
  // only for a held, non-empty key.
  static Json registerPayload(const std::optional<QString>& clientKey);
  static QString registerMessage(const QString& id, const std::optional<QString>& clientKey);
  // {"type":"request","id":id,"uri":uri,"payload":payload or {}}
  static QString requestMessage(const QString& id, const QString& uri, const Json& payload);
  static LgSsapMessage readMessage(const QString& frame);
  // "ssap://com.webos.service.networkinput/getPointerInputSocket"
  static QString pointerSocketRequestUri();
  // A pointer socket address is dialled only when it is a ws or wss URI on
  // the TV's own address: a peer must not steer the client elsewhere.
  static bool pointerSocketUrlAllowed(const QUrl& url, const QString& tvAddress);
  // Strings as they are, anything else as compact JSON.
  static QString valueText(const Json& value);
};

}  // namespace brelo
