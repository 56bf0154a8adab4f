#pragma once
// mvTp commands of the provisioning polish step used by the UDP client.
#include <QString>

#include "common/json_fwd.h"

namespace brelo {

class Vi794Polish {
 public:
  // {"cmd": "registe ok", "mac": normalised channel id, "cmd id": commandId}.
  static Json buildRegisteOk(const QString& mac, qint64 commandId);
};

}  // namespace brelo
