#pragma once
// How far the application supports each provisioning operation per switch
// and endpoint model, and where that support lives (or why it is manual).
// Data only; a model or operation not in a table reads as missing.
#include <optional>

#include <QString>

#include "feature/tools/av_bulk_provision/job/av_models.h"

namespace brelo::avbp {

class SwitchApiCapabilities {
 public:
  static ApiReadiness readiness(SwitchModel model, const QString& operation);
  static std::optional<QString> appReference(SwitchModel model, const QString& operation);
};

class EndpointApiCapabilities {
 public:
  static ApiReadiness readiness(EndpointModel model, const QString& operation);
  static std::optional<QString> appReference(EndpointModel model, const QString& operation);
};

}  // namespace brelo::avbp
