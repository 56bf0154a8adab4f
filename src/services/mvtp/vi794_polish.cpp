#include "services/mvtp/vi794_polish.h"

#include "common/json.h"
#include "services/mvtp/vi794_allocate.h"

namespace brelo {

Json Vi794Polish::buildRegisteOk(const QString& mac, qint64 commandId) {
  Json command = Json::object();
  command["cmd"] = "registe ok";
  command["mac"] = Vi794Allocate::normalizeChannelId(mac).toStdString();
  command["cmd id"] = commandId;
  return command;
}

}  // namespace brelo
