#pragma once
// The Samsung remote channel's words as pure functions: the channel URI with
// the Base64 application name and the pair token, a key click message, and
// what one incoming frame means. The client wires them to its WebSocket.
#include <optional>

#include <QString>
#include <QUrl>

namespace brelo {

struct SamsungChannelEvent {
  enum class Kind {
    ignored,       // another event, or none
    connected,     // "ms.channel.connect": ready; `token` when the TV gave a non-empty one
    unauthorized,  // "ms.channel.unauthorized": the prompt was denied or the token refused
    error,         // "ms.error": `text` is its data, or "ms.error"
    bad,           // not a JSON object: `text` is the failure ("Bad Samsung message: ...")
  };
  Kind kind = Kind::ignored;
  std::optional<QString> token;
  QString text;
};

class SamsungTizenProtocol {
 public:
  SamsungTizenProtocol() = delete;

  // wss://<address>:8002/api/v2/channels/samsung.remote.control?name=<Base64>[&token=<token>]
  static QUrl channelUri(const QString& address, const std::optional<QString>& token);
  // The padded standard Base64 of the UTF-8 application title.
  static QString channelName();
  // {"method":"ms.remote.control","params":{"Cmd":"Click","DataOfCmd":code,"Option":"false","TypeOfRemote":"SendRemoteKey"}}
  static QString clickMessage(const QString& keyCode);
  static SamsungChannelEvent readFrame(const QString& frame);
};

}  // namespace brelo
