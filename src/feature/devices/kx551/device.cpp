#include "feature/devices/kx551/device.h"

#include "common/debug_log.h"
#include "common/socket_support.h"
#include "data/device_item.h"
#include "services/shared_http_service.h"

namespace brelo::kx551 {

namespace {
// The text between the element's first and second ":" (or to its end).
std::optional<QString> accountField(const QString& element) {
  const qsizetype first = element.indexOf(QLatin1Char(':'));
  if (first < 0) return std::nullopt;
  const qsizetype second = element.indexOf(QLatin1Char(':'), first + 1);
  return second < 0 ? element.mid(first + 1) : element.mid(first + 1, second - first - 1);
}
}  // namespace

std::optional<QList<Account>> parseAccounts(const QString& reply) {
  const qsizetype start = reply.indexOf(QLatin1String("lod1"));
  if (start < 0) return std::nullopt;
  const qsizetype end = reply.indexOf(QLatin1String(";INPORT"), start);
  if (end < 0) return std::nullopt;
  const QStringList elements = reply.mid(start, end - start).split(QLatin1Char(';'));
  QList<Account> accounts;
  for (qsizetype i = 0; i + 1 < elements.size(); i += 2) {
    const std::optional<QString> user = accountField(elements[i]);
    const std::optional<QString> password = accountField(elements[i + 1]);
    if (!user || !password) return std::nullopt;
    accounts.append(Account{elements[i].left(elements[i].indexOf(QLatin1Char(':'))), *user, *password});
  }
  return accounts;
}

Device::Device() = default;

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (record.ipaddr == QLatin1String(kDemoAddress)) co_return ConnResult::success;
  QString reply;
  try {
    const QString url = QStringLiteral("http://") + record.ipaddr + QString::fromLatin1(kStatusPath);
    const HttpResponse response = co_await SharedHttpService::get(url);
    reply = response.text;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX551 login failed: ") + QString::fromUtf8(e.what()));
    co_return ConnResult::failed;
  }
  const std::optional<QList<Account>> accounts = parseAccounts(reply);
  if (!accounts) co_return ConnResult::failed;
  const QString user = record.usernameOrEmpty();
  const QString password = record.passwordOrEmpty();
  for (const Account& account : *accounts)
    if (account.user == user && account.password == password) co_return ConnResult::success;
  co_return ConnResult::nameOrPassError;
}

}  // namespace brelo::kx551
