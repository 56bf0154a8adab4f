#include "feature/devices/remotes/samsung/samsung_tizen_protocol.h"

#include <nlohmann/json.hpp>

#include "common/json.h"
#include "feature/devices/remotes/samsung/constants.h"

namespace brelo {

namespace sw = samsung_words;

namespace {

// The text form of a JSON value: strings as they are, others as JSON.
QString samsungValueText(const Json& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  return QString::fromStdString(v.dump());
}

}  // namespace

QString SamsungTizenProtocol::channelName() {
  return QString::fromLatin1(QByteArray(sw::kAppTitle).toBase64());
}

QUrl SamsungTizenProtocol::channelUri(const QString& address, const std::optional<QString>& token) {
  QUrl url;
  url.setScheme(QStringLiteral("wss"));
  url.setHost(address);
  url.setPort(sw::kPort);
  url.setPath(QLatin1String(sw::kChannelPath));
  // Query values percent-encoded as a query component encodes them ("=" of
  // the Base64 padding included).
  QString query = QLatin1String(sw::kQueryName) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(channelName()));
  if (token && !token->isEmpty())
    query += QLatin1Char('&') + QLatin1String(sw::kQueryToken) + QLatin1Char('=') +
             QString::fromLatin1(QUrl::toPercentEncoding(*token));
  url.setQuery(query, QUrl::StrictMode);
  return url;
}

QString SamsungTizenProtocol::clickMessage(const QString& keyCode) {
  Json params = Json::object();
  params["Cmd"] = sw::kCmdClick;
  params["DataOfCmd"] = keyCode.toStdString();
  params["Option"] = sw::kOptionFalse;
  params["TypeOfRemote"] = sw::kTypeOfRemote;
  Json message = Json::object();
  message["method"] = sw::kMethod;
  message["params"] = params;
  return jsonEncode(message);
}

SamsungChannelEvent SamsungTizenProtocol::readFrame(const QString& frame) {
  using Kind = SamsungChannelEvent::Kind;
  Json value;
  try {
    value = Json::parse(frame.toStdString());
  } catch (const std::exception& e) {
    return {Kind::bad, std::nullopt, QLatin1String(sw::kBadMessage) + QString::fromUtf8(e.what())};
  }
  if (!value.is_object())
    return {Kind::bad, std::nullopt, QLatin1String(sw::kBadMessage) + QStringLiteral("not a JSON object")};
  const auto event = value.find("event");
  if (event == value.end()) return {};
  const QString name = samsungValueText(*event);
  if (name == QLatin1String(sw::kEventConnect)) {
    SamsungChannelEvent out{Kind::connected, std::nullopt, QString()};
    const auto data = value.find("data");
    if (data != value.end() && data->is_object()) {
      const auto token = data->find("token");
      if (token != data->end() && !token->is_null()) {
        const QString t = samsungValueText(*token);
        if (!t.isEmpty()) out.token = t;
      }
    }
    return out;
  }
  if (name == QLatin1String(sw::kEventUnauthorized)) return {Kind::unauthorized, std::nullopt, QLatin1String(sw::kUnauthorized)};
  if (name == QLatin1String(sw::kEventError)) {
    const auto data = value.find("data");
    const QString text = data == value.end() ? QLatin1String(sw::kEventError) : samsungValueText(*data);
    return {Kind::error, std::nullopt, text};
  }
  return {};
}

}  // namespace brelo
