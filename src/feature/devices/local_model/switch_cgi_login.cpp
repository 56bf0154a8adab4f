#include "feature/devices/local_model/switch_cgi_login.h"

#include <functional>
#include <optional>

#include <QByteArray>
#include <QUrl>

#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/local_model/http_url.h"
#include "feature/devices/local_model/local_model.h"
#include "feature/devices/local_model/rsa_encrypt.h"
#include "feature/devices/local_model/switch_login_form.h"
#include "services/shared_http_service.h"

namespace brelo {

SwitchCgiLogin::SwitchCgiLogin(Steps steps) : m_steps(std::move(steps)) {}

QCoro::Task<int> SwitchCgiLogin::getModulus(QString address) {
  if (m_steps.logoutFirst) {
    const QString logoutUrl = httpUrl(address, kSwitchLogoutPath);
    co_await getGeneric(address, logoutUrl);
  }
  const std::function<bool(const Json&)> take = [this](const Json& reply) { return setStatusInfo(reply); };
  const QString url = httpUrl(address, kSwitchLoginQueryPath);
  const QString logName = m_steps.logName;
  co_return co_await fetchSwitchLoginReply(url, take, logName);
}

bool SwitchCgiLogin::setStatusInfo(const Json& reply) {
  // Without a usable modulus a marker makes the encryption fail loudly.
  const std::optional<QString> found = switchLoginModulus(reply);
  if (!found) return false;
  modulus = *found;
  return true;
}

void SwitchCgiLogin::setToken0(const QString& user, const QString& password) {
  if (!m_steps.percentEncodeForm) {
    m_token0 = switchLoginForm(user, password, modulus, exponent);
    return;
  }
  const QString name = QString::fromLatin1(QUrl::toPercentEncoding(user));
  QString secret;
  if (modulus.isEmpty()) {
    // The value itself never reaches the log.
    debugLog(m_steps.logName + QStringLiteral(" login: the switch gave no modulus; the password is sent unencrypted"));
    secret = QString::fromLatin1(QUrl::toPercentEncoding(password));
  } else {
    secret = RSAEncrypt(password, modulus, exponent).encrypt();
  }
  m_token0 = QStringLiteral("_ds=1&username=") + name + QStringLiteral("&password=") + secret + QStringLiteral("&_de=1");
}

QCoro::Task<int> SwitchCgiLogin::sendToken0(QString address) {
  QByteArray body;
  QString contentType;
  if (m_steps.framing == TokenFraming::jsonMemberName) {
    Json wrapped = Json::object();
    wrapped[m_token0.toStdString()] = Json::object();
    body = QByteArray::fromStdString(jsonEncodeUtf8(wrapped));
    contentType = QString::fromLatin1(SharedHttpService::kJsonContentType);
  } else {
    body = m_token0.toUtf8();
    contentType = QString::fromLatin1(LocalModelTexts::kFormContentType);
  }
  return postSwitchLoginToken(httpUrl(address, kSwitchLoginAuthPath), std::move(body), std::move(contentType), m_steps.logName);
}

QCoro::Task<ConnResult> SwitchCgiLogin::loginWithToken(QString address, QString user, QString password,
                                                       std::chrono::milliseconds pause) {
  if (co_await getModulus(address) != 1) co_return ConnResult::failed;
  setToken0(user, password);
  if (co_await sendToken0(address) != 1) co_return ConnResult::failed;
  if (pause.count() > 0) co_await preciseSleep(pause);
  const QString checkUrl = httpUrl(address, m_steps.checkPath);
  const QString logName = m_steps.logName;
  co_return co_await checkSwitchSession(checkUrl, m_steps.checkRequiresObject, logName);
}

}  // namespace brelo
