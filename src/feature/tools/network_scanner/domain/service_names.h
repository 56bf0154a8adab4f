#pragma once
// Labels of the service ports the enrichment checks.
#include <QList>
#include <QString>

namespace brelo::network_scanner {

class ServiceNames {
 public:
  static QString labelForPort(int port);
  // Sorted, labelled and joined with ", "; empty for no ports.
  static QString summarizePorts(const QList<int>& ports);
};

}  // namespace brelo::network_scanner
