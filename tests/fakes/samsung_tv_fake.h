#pragma once
// A Samsung Tizen TV's remote channel on loopback, over the TLS WebSocket TV
// fake: a client without a known token gets the TV's prompt, answered as
// `answer` says (allow with a new token, deny, "ms.error", silence, close);
// a known token is accepted at once, an unknown one refused. Key clicks
// arrive as frames in the base fake's log.
#include <QHostAddress>
#include <QSet>
#include <QString>
#include <QStringList>

#include "fakes/tv_web_socket_fake.h"

namespace brelo::test {

class SamsungTvFake {
 public:
  enum class Answer { allow, deny, error, silent, close };

  SamsungTvFake();
  bool listen(const QHostAddress& address = QHostAddress(QStringLiteral("127.0.44.2")));
  QString host() const { return tv.host(); }

  TvWebSocketFake tv;
  Answer answer = Answer::allow;
  QString issuedToken = QStringLiteral("8675309");
  QSet<QString> knownTokens;
  int prompts = 0;
  // The user presses Allow on a prompt left open (answer `silent`).
  void pressAllow();
  // The "DataOfCmd" of every click frame, in order.
  QStringList keyCodes() const;
};

}  // namespace brelo::test
