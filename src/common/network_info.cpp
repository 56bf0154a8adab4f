#include "common/network_info.h"

namespace brelo {

namespace {
NetworkInfo* g_networkInfo = nullptr;
int g_networkInfoMade = 0;
}  // namespace

NetworkInfo::NetworkInfo() { ++g_networkInfoMade; }

NetworkInfo& NetworkInfo::shared() {
  if (!g_networkInfo) g_networkInfo = new NetworkInfo();
  return *g_networkInfo;
}

bool NetworkInfo::exists() { return g_networkInfo != nullptr; }
int NetworkInfo::createdCount() { return g_networkInfoMade; }

QList<QNetworkInterface> NetworkInfo::interfaces() const { return QNetworkInterface::allInterfaces(); }

QCoro::Task<QString> triggerLocalNetworkPermission() {
  // Desktop systems ask no permission for the local network; the object is
  // made so that every later reader shares it.
  NetworkInfo::shared();
  co_return QString::fromLatin1(kPermissionSuccess);
}

}  // namespace brelo
