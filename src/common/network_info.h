#pragma once
// The application's one network-information object: the local interfaces
// and the Wi-Fi address the tools and pages read. Made on first use.
#include <QList>
#include <QNetworkInterface>
#include <QString>
#include <QCoroTask>

namespace brelo {

class NetworkInfo {
 public:
  // The shared object, made on the first call.
  static NetworkInfo& shared();
  // Whether the shared object exists yet, and how many were ever made.
  static bool exists();
  static int createdCount();

  QList<QNetworkInterface> interfaces() const;

 private:
  NetworkInfo();
};

inline constexpr const char* kPermissionSuccess = "success";
inline constexpr const char* kPermissionFailure = "failure";

// Makes sure the shared network information exists; always "success".
QCoro::Task<QString> triggerLocalNetworkPermission();

}  // namespace brelo
