#include "feature/devices/kx332/device.h"

#include <QRandomGenerator>

#include "common/debug_log.h"
#include "data/device_item.h"
#include "services/shared_http_service.h"

namespace brelo::kx332 {

QString lgiQuery(const QString& user, const QString& password, int offset) {
  QString query = QString::number(offset);
  auto append = [&](const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) query += QString::number(offset + text.at(i).unicode() - i);
  };
  append(user);
  query += QLatin1Char(',');
  append(password);
  return query;
}

Device::Device() = default;

std::function<int()>& Device::offsetSource() {
  static std::function<int()> source = [] { return int(QRandomGenerator::global()->bounded(9)); };
  return source;
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  const QString url = QStringLiteral("http://") + record.ipaddr + QString::fromLatin1(kLoginPath) +
                      lgiQuery(record.usernameOrEmpty(), record.passwordOrEmpty(), offsetSource()());
  HttpOptions options;
  options.withCredentials = true;  // the query is the credentials: never logged
  try {
    const HttpResponse response = co_await SharedHttpService::get(url, options);
    if (response.statusCode != 200) co_return ConnResult::ipError;
    co_return response.text == QLatin1String("1") ? ConnResult::success : ConnResult::nameOrPassError;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("exception: ") + QString::fromUtf8(e.what()));
    co_return ConnResult::exception;
  }
}

}  // namespace brelo::kx332
