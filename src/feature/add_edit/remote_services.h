#pragma once
// What the remote add and edit page asks of the LAN: finding devices of a
// kind (recent, stored and swept hosts) and preparing a decoder unit for
// streaming. Both sit behind these interfaces; the application installs the
// services it has, and without one the page offers no Find and no
// "Advanced" actions.
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "feature/devices/remotes/discovery/remote_brand_discovery.h"

namespace brelo {

// A decoder unit's streaming setup and factory reclaim.
struct DecoderSetupResult {
  QString address;
  int acknowledged = 0;  // 0: streaming not confirmed
  std::optional<QString> error;
  // The warning of a setup, the note of a reclaim.
  std::optional<QString> note;
};

class DecoderProvisioning {
 public:
  virtual ~DecoderProvisioning() = default;
  virtual QCoro::Task<DecoderSetupResult> enableStreaming(QString channelId, QString decoderIp, QString displayName) = 0;
  virtual QCoro::Task<DecoderSetupResult> reclaim(QString channelId, QString displayName, QString sessionIp,
                                                  QString targetIp) = 0;
  // Not owned; none: the "Advanced" actions are not offered.
  static void install(DecoderProvisioning* provisioning);
  static DecoderProvisioning* installed();
};

}  // namespace brelo
