#pragma once
// A Roku player's ECP port on loopback (port 8060 of its own 127.x address):
// device-info and the installed channels as XML, channel icons, and a log of
// the key presses and launches in the order they came. Switches make it
// answer a status of choice, answer late, or never answer one key.
#include <chrono>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "fakes/http_fake.h"

namespace brelo::test {

class RokuEcpFake {
 public:
  explicit RokuEcpFake(const QString& address = QStringLiteral("127.0.43.2"));

  bool listen() { return http.listen(); }
  QString host() const { return http.host(); }

  HttpFake http;
  QString userDeviceName = QStringLiteral("Den Roku");
  QString modelName = QStringLiteral("Roku Ultra");
  QString serialNumber = QStringLiteral("YN00AB123456");
  // The body of /query/apps; default: three channels.
  QByteArray appsXml;
  // Status of every answer to a key press or launch (default 200).
  int keypressStatus = 200;
  int launchStatus = 200;
  int deviceInfoStatus = 200;
  int appsStatus = 200;
  // Every ECP answer waits this long first.
  std::chrono::milliseconds delay{0};
  // A key press of this ECP name (as decoded) is never answered.
  std::optional<QString> hangKey;
  // Only the first hanging request hangs; later ones of the same key answer.
  bool hangOnce = true;

  // Decoded ECP names of the key presses ("Up", "Lit_a", "Lit_ "), in order.
  QStringList keys;
  // The raw request paths of the key presses ("/keypress/Lit_%20").
  QStringList rawKeyPaths;
  QStringList launches;
  int deviceInfoReads = 0;
  int appsReads = 0;
  int iconReads = 0;

  static QByteArray defaultAppsXml();
  // A tiny PNG served for every icon.
  static QByteArray iconPng();
};

}  // namespace brelo::test
