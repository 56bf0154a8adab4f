#include "feature/devices/kx515/va861_http_client.h"

#include "feature/devices/kx515/va861_http_transport.h"

namespace brelo::kx515 {

namespace {
constexpr char kForm[] = "application/x-www-form-urlencoded";
}

QString Va861LanApplyResult::formBody() const {
  return QStringLiteral("IP=") + ip + QStringLiteral("&MK=") + mask + QStringLiteral("&MA=") + mac;
}

QString Va861LanApplyResult::postUrl() const { return Va861HttpClient::tgiUrl(host, QStringLiteral("lanset.tgi")); }

QString Va861HttpClient::lansetUrl(const QString& ip) { return QStringLiteral("http://") + ip + QStringLiteral("/lanset.htm"); }

QString Va861HttpClient::tgiUrl(const QString& ip, const QString& name) {
  return QStringLiteral("http://") + ip + QStringLiteral("/tgi/") + name;
}

QCoro::Task<std::optional<Va861LanSettings>> Va861HttpClient::readLanSettings(QString ip) const {
  const Va861HttpClient self = *this;
  std::optional<Va861HttpResponse> response;
  try {
    const QByteArray method("GET");
    const QByteArray path("/lanset.htm");
    const QByteArray none;
    response = co_await Va861Transport::request(method, ip, self.port, path, none, none, self.getTimeout);
  } catch (const std::exception&) {
  }
  if (!response || response->status != 200) co_return std::nullopt;
  co_return Va861LansetParser::parse(QString::fromUtf8(response->body));
}

QCoro::Task<Va861LanApplyResult> Va861HttpClient::applyLanSettings(QString ip, QString mac, QString newIp) const {
  const Va861HttpClient self = *this;
  Va861LanApplyResult result;
  result.host = ip;
  result.ip = newIp;
  result.mac = mac;
  // The unit reads the fields in this order, unencoded.
  const QByteArray form = result.formBody().toLatin1();
  std::optional<Va861HttpResponse> response;
  try {
    const QByteArray method("POST");
    const QByteArray path("/tgi/lanset.tgi");
    const QByteArray type(kForm);
    response = co_await Va861Transport::request(method, ip, self.port, path, form, type, self.postTimeout);
  } catch (const std::exception& e) {
    result.body = QString::fromStdString(e.what());
  }
  if (response) {
    result.statusCode = response->status;
    const QString body = QString::fromUtf8(response->body);
    result.body = body.left(120);
    result.accepted = response->status == 200 && body.toLower().contains(QLatin1String("wait"));
  }
  co_return result;
}

QCoro::Task<bool> Va861HttpClient::restart(QString ip) const {
  const Va861HttpClient self = *this;
  std::optional<Va861HttpResponse> response;
  try {
    const QByteArray method("POST");
    const QByteArray path("/tgi/restart.tgi");
    const QByteArray none;
    const QByteArray type(kForm);
    response = co_await Va861Transport::request(method, ip, self.port, path, none, type, self.postTimeout);
  } catch (const std::exception&) {
  }
  co_return response && response->status == 200;
}

}  // namespace brelo::kx515
