#pragma once
// The shared remote keys by their ECP key names.
#include <optional>

#include <QString>

#include "feature/devices/remotes/remote_key.h"

namespace brelo {

class RokuEcpMap {
 public:
  RokuEcpMap() = delete;
  // Every key is mapped; none only guards keys added later.
  static std::optional<QString> ecpName(RemoteKey key);
};

}  // namespace brelo
