#pragma once
// mvTp commands of the provisioning polish step used by the UDP client.
#include <QString>

#include "common/json_fwd.h"

namespace brelo {

class Vi794Polish {
 public:
  // {"cmd": "registe ok", "mac": normalised channel id, "cmd id": commandId}.
  static Json buildRegisteOk(const QString& mac, qint64 commandId);

  // The post-allocate set-up payloads (server address, name and network,
  // resolution). Channel ids are normalised, addresses trimmed.
  static Json buildSvripDecoder(const QString& controlIp, const QString& channelId);
  static Json buildSvripCloudIpc(qint64 cmdId, const QString& controlIp, const QString& channelId);
  static Json buildSvripSub(qint64 cmdId, const QString& channelId, const QString& ip);
  // Without a control address the server entry is left out.
  static Json buildNameAndNet(const QString& controlIp, const QString& channelId, const QString& ip,
                              const QString& name);
  static Json buildSetRes1080p60(qint64 cmdId, const QString& channelId);

  static QString svripDual(const QString& a, const QString& b);
  static QString subChannelFor(const QString& channelId);
  static QString cloudIpcChannelFor(const QString& channelId);
  static QString siblingChannel(const QString& channelId, const QString& suffix);
};

}  // namespace brelo
