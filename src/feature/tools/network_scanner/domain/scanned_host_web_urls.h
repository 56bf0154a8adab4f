#pragma once
// Which web interfaces a scanned host offers, in the order the details view
// lists them, and the text of each button.
#include <optional>

#include <QList>
#include <QString>
#include <QUrl>

#include "feature/tools/network_scanner/domain/scanned_host.h"

namespace brelo::network_scanner {

class ScannedHostWebUrls {
 public:
  // HTTPS before HTTP and the standard ports before the alternates; without
  // an open web port, a certificate or a page seen by the enrichment still
  // offers its scheme's standard address.
  static QList<QUrl> forHost(const ScannedHost& host);
  static QUrl uriForPort(const QString& ip, int port);
  static QString labelFor(const QUrl& address);
  static std::optional<QUrl> primaryFor(const ScannedHost& host);
};

}  // namespace brelo::network_scanner
