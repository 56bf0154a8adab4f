#include "feature/devices/remotes/lg/lg_ssap_protocol.h"

#include <QHostAddress>

#include "common/json.h"
#include "feature/devices/remotes/lg/constants.h"

namespace brelo {

namespace lw = lg_words;

QUrl LgSsapProtocol::channelUri(const QString& address, int port) {
  QUrl url;
  url.setScheme(QStringLiteral("wss"));
  url.setHost(address);
  url.setPort(port);
  return url;
}

Json LgSsapProtocol::registerPayload(const std::optional<QString>& clientKey) {
  Json permissions = Json::array();
  for (const char* p : lw::kPermissions) permissions.push_back(p);
  Json appNames = Json::object();
  appNames[""] = lw::kAppName;
  appNames[lw::kLocaleEnUs] = lw::kAppName;
  Json vendorNames = Json::object();
  vendorNames[""] = lw::kVendorName;
  Json signedPart = Json::object();
  signedPart["created"] = lw::kCreated;
  signedPart["appId"] = lw::kAppId;
  signedPart["vendorId"] = lw::kVendorId;
  signedPart["localizedAppNames"] = appNames;
  signedPart["localizedVendorNames"] = vendorNames;
  signedPart["permissions"] = permissions;
  signedPart["serial"] = lw::kSerial;
  Json signature = Json::object();
  signature["signatureVersion"] = 1;
  signature["signature"] = lw::kSignature;
  Json manifest = Json::object();
  manifest["manifestVersion"] = 1;
  manifest["appVersion"] = lw::kAppVersion;
  manifest["signed"] = signedPart;
  manifest["permissions"] = permissions;
  manifest["signatures"] = Json::array({signature});
  Json payload = Json::object();
  payload["forcePairing"] = false;
  payload["pairingType"] = lw::kPairingPrompt;
  payload["manifest"] = manifest;
  if (clientKey && !clientKey->isEmpty()) payload[lw::kClientKeyField] = clientKey->toStdString();
  return payload;
}

QString LgSsapProtocol::registerMessage(const QString& id, const std::optional<QString>& clientKey) {
  Json message = Json::object();
  message["type"] = lw::kTypeRegister;
  message["id"] = id.toStdString();
  message["payload"] = registerPayload(clientKey);
  return jsonEncode(message);
}

QString LgSsapProtocol::requestMessage(const QString& id, const QString& uri, const Json& payload) {
  Json message = Json::object();
  message["type"] = lw::kTypeRequest;
  message["id"] = id.toStdString();
  message["uri"] = uri.toStdString();
  message["payload"] = payload.is_object() ? payload : Json::object();
  return jsonEncode(message);
}

QString LgSsapProtocol::valueText(const Json& value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return QString::fromStdString(value.dump());
}

LgSsapMessage LgSsapProtocol::readMessage(const QString& frame) {
  LgSsapMessage out;
  Json value;
  try {
    value = Json::parse(frame.toStdString());
  } catch (const std::exception& e) {
    out.bad = true;
    out.badText = QLatin1String(lw::kBadMessage) + QString::fromUtf8(e.what());
    return out;
  }
  if (!value.is_object()) {
    out.bad = true;
    out.badText = QLatin1String(lw::kBadMessage) + QStringLiteral("not a JSON object");
    return out;
  }
  const auto type = value.find("type");
  if (type != value.end() && !type->is_null()) out.type = valueText(*type);
  const auto id = value.find("id");
  if (id != value.end() && !id->is_null()) out.id = valueText(*id);
  const auto payload = value.find("payload");
  if (payload != value.end() && payload->is_object()) out.payload = std::make_shared<Json>(*payload);
  out.whole = std::make_shared<Json>(std::move(value));
  return out;
}

QString LgSsapProtocol::pointerSocketRequestUri() {
  return QStringLiteral("ssap://") + QLatin1String(lw::kNetworkInputService) + QLatin1String(lw::kPointerSocketMethod);
}

bool LgSsapProtocol::pointerSocketUrlAllowed(const QUrl& url, const QString& tvAddress) {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("ws") && scheme != QLatin1String("wss")) return false;
  if (!url.userInfo().isEmpty()) return false;
  const QString host = url.host();
  if (host.isEmpty()) return false;
  const QHostAddress a(host), b(tvAddress);
  if (!a.isNull() && !b.isNull()) return a.isEqual(b, QHostAddress::TolerantConversion);
  return host.compare(tvAddress, Qt::CaseInsensitive) == 0;
}

}  // namespace brelo
