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

namespace {

Json vi794Param(const char* key, const Json& value) {
  Json p = Json::object();
  p[key] = value;
  return p;
}

Json vi794Config(const QString& mac, Json params) {
  Json command = Json::object();
  command["cmd"] = "config";
  command["mac"] = mac.toStdString();
  command["params"] = std::move(params);
  return command;
}

}  // namespace

QString Vi794Polish::svripDual(const QString& a, const QString& b) {
  return QLatin1Char('[') + a.trimmed() + QStringLiteral("]|[") + b.trimmed() + QLatin1Char(']');
}

QString Vi794Polish::siblingChannel(const QString& channelId, const QString& suffix) {
  const QString id = Vi794Allocate::normalizeChannelId(channelId);
  if (id.size() > 4 && id.contains(QLatin1Char('-'))) return id.left(id.size() - 5) + suffix;
  return id;
}

QString Vi794Polish::subChannelFor(const QString& channelId) { return siblingChannel(channelId, QStringLiteral("00-03")); }
QString Vi794Polish::cloudIpcChannelFor(const QString& channelId) {
  return siblingChannel(channelId, QStringLiteral("00-02"));
}

Json Vi794Polish::buildSvripDecoder(const QString& controlIp, const QString& channelId) {
  Json params = Json::array();
  params.push_back(vi794Param("additional param/svrip", svripDual(controlIp, controlIp).toStdString()));
  return vi794Config(Vi794Allocate::normalizeChannelId(channelId), std::move(params));
}

Json Vi794Polish::buildSvripCloudIpc(qint64 cmdId, const QString& controlIp, const QString& channelId) {
  Json params = Json::array();
  params.push_back(vi794Param("additional param/svrip", svripDual(controlIp, controlIp).toStdString()));
  Json command = vi794Config(cloudIpcChannelFor(channelId), std::move(params));
  command["cmd id"] = cmdId;
  return command;
}

Json Vi794Polish::buildSvripSub(qint64 cmdId, const QString& channelId, const QString& ip) {
  Json params = Json::array();
  params.push_back(vi794Param("additional param/svrip", svripDual(ip, ip).toStdString()));
  Json command = vi794Config(subChannelFor(channelId), std::move(params));
  command["cmd id"] = cmdId;
  return command;
}

Json Vi794Polish::buildNameAndNet(const QString& controlIp, const QString& channelId, const QString& ip,
                                  const QString& name) {
  const QString unit = ip.trimmed();
  Json params = Json::array();
  params.push_back(vi794Param("video channels[0]/name", name.toStdString()));
  params.push_back(vi794Param("additional param/dhcp", 0));
  params.push_back(vi794Param("additional param/ip", ("[" + unit + "]:0|112").toStdString()));
  params.push_back(vi794Param("additional param/gw", Vi794Allocate::gatewayFor(unit).toStdString()));
  params.push_back(vi794Param("additional param/ip2", "[192.168.5.100]:0|120"));
  params.push_back(vi794Param("additional param/gw2", "192.168.5.1"));
  if (!controlIp.trimmed().isEmpty())
    params.push_back(vi794Param("additional param/svrip", svripDual(controlIp, controlIp).toStdString()));
  return vi794Config(Vi794Allocate::normalizeChannelId(channelId), std::move(params));
}

Json Vi794Polish::buildSetRes1080p60(qint64 cmdId, const QString& channelId) {
  Json params = Json::array();
  params.push_back(vi794Param("video channels[0]/res", "1920*1080|88|148|44|4|36|5|148500|1920|1080"));
  Json command = vi794Config(Vi794Allocate::normalizeChannelId(channelId), std::move(params));
  command["cmd id"] = cmdId;
  return command;
}

}  // namespace brelo
