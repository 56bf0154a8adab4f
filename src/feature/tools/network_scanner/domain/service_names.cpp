#include "feature/tools/network_scanner/domain/service_names.h"

#include <algorithm>

#include <QStringList>

namespace brelo::network_scanner {

QString ServiceNames::labelForPort(int port) {
  switch (port) {
    case 22: return QStringLiteral("ssh");
    case 23: return QStringLiteral("telnet");
    case 80: return QStringLiteral("http");
    case 443: return QStringLiteral("https");
    case 8080: return QStringLiteral("http-alt");
    case 8443: return QStringLiteral("https-alt");
    case 9002: return QStringLiteral("brelo-udp");
    default: return QStringLiteral("tcp/") + QString::number(port);
  }
}

QString ServiceNames::summarizePorts(const QList<int>& ports) {
  QList<int> sorted = ports;
  std::sort(sorted.begin(), sorted.end());
  QStringList labels;
  for (int p : sorted) labels << labelForPort(p);
  return labels.join(QStringLiteral(", "));
}

}  // namespace brelo::network_scanner
