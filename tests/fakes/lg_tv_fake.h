#pragma once
// An LG webOS TV on loopback, over the TLS WebSocket TV fake: SSAP on port
// 3001 and a pointer input socket server on the same address, whose address
// the TV hands out on request. A registration without a known client key
// gets the PROMPT reply and then the user's answer (`answer`); a known key
// is accepted at once. Requests are answered as SSAP answers them (mute,
// the pointer socket, anything else with returnValue), or refused, or left
// unanswered. The manifest is checked for its form only.
#include <optional>

#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "fakes/tv_web_socket_fake.h"

namespace brelo::test {

class LgTvFake {
 public:
  enum class Answer { accept, deny, silent, errorWithoutId, close };
  static constexpr const char* kPointerPath = "/resources/5f2c9e1b/netinput.pointer.sock";
  static constexpr const char* kDeniedText = "403 User denied access";
  static constexpr const char* kRefusedText = "401 insufficient permissions";

  LgTvFake();
  bool listen(const QHostAddress& address = QHostAddress(QStringLiteral("127.0.45.2")));
  QString host() const { return tv.host(); }
  // The address the TV hands out for its pointer socket.
  QString pointerUrl() const;

  TvWebSocketFake tv;
  TvWebSocketFake pointer;
  Answer answer = Answer::accept;
  QString issuedKey = QStringLiteral("9f8e7d6c5b4a39281706f5e4d3c2b1a0");
  QSet<QString> knownKeys;
  int prompts = 0;
  int badManifests = 0;
  // What getMute answers; none: an answer without "mute".
  std::optional<bool> mute = false;
  bool answersGetMute = true;
  // Replaces the pointer socket address in the reply; empty: no "socketPath".
  std::optional<QString> socketPath;
  QSet<QString> refusedUris;
  QSet<QString> silentUris;

  // The user accepts a prompt left open (answer `silent`).
  void pressAccept();
  // Every message received on the SSAP socket, in order.
  QList<QJsonObject> messages() const;
  // The "uri" of each request, in order.
  QStringList requestUris() const;
  // The payload of each registration, as JSON text in the client's order.
  QStringList registerPayloads() const;
  // The button names written to the pointer socket, in order.
  QStringList buttons() const;

 private:
  QStringList reply(const QString& frame);
  QStringList answerRegister(const QJsonObject& message);
  QStringList answerRequest(const QJsonObject& message);
  QString m_promptId;
};

}  // namespace brelo::test
