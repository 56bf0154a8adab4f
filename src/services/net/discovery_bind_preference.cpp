#include "services/net/discovery_bind_preference.h"

#include "data/app_data.h"
#include "services/net/local_ipv4.h"

namespace brelo {

QCoro::Task<std::optional<QString>> DiscoveryBindPreference::load() {
  // Named locals, not temporaries, in co_await expressions: g++ 12 mishandles the latter.
  const QString key = QString::fromLatin1(kDiscoveryBindLocalIpKey);
  const std::optional<QString> stored = co_await AppData::get(key);
  const QString value = stored.value_or(QString()).trimmed();
  if (value.isEmpty() || value.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) co_return std::nullopt;
  co_return value;
}

QCoro::Task<> DiscoveryBindPreference::save(std::optional<QString> ip) {
  const QString key = QString::fromLatin1(kDiscoveryBindLocalIpKey);
  const QString value = ip ? ip->trimmed() : QString();
  co_await AppData::set(key, value);
}

QCoro::Task<Vi794UdpClient> DiscoveryBindPreference::createVi794Client(Vi794Network network) {
  const std::optional<QString> preferred = co_await load();
  const Vi794ClientBind bind = co_await resolveVi794ClientBind(preferred);
  Vi794UdpClient client(bind.factorySubnetPrefix, bind.bindLocalIp, std::move(network));
  co_return client;
}

}  // namespace brelo
