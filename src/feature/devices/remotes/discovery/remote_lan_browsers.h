#pragma once
// The two searches that are not SSDP: the TCL LAN discovery broadcast and the
// Apple TV companion-link browse. The brand remotes implement them; discovery
// takes them through factories, so tests give it doubles.
#include <chrono>
#include <optional>

#include <QList>
#include <QString>
#include <QCoroTask>

namespace brelo {

struct TclDiscoveredTv {
  QString address;
  std::optional<QString> name;
  // Lower case with ":" separators.
  std::optional<QString> macAddress;
};

class TclLanDiscovery {
 public:
  virtual ~TclLanDiscovery() = default;
  // Handles its own socket errors and returns what it collected.
  virtual QCoro::Task<QList<TclDiscoveredTv>> discover() = 0;
};

struct AppleTvDiscoveredDevice {
  QString name;
  QString host;
  int port = 0;
};

class AppleTvDiscovery {
 public:
  virtual ~AppleTvDiscovery() = default;
  // The devices seen within `duration`, by name ignoring case; raises when
  // browsing cannot start.
  virtual QCoro::Task<QList<AppleTvDiscoveredDevice>> browse(std::chrono::milliseconds duration) = 0;
  virtual QCoro::Task<void> dispose() = 0;
};

}  // namespace brelo
