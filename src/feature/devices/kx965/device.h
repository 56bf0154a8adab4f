#pragma once
// KX-965 video wall processor (nine outputs, four inputs): logs in with the
// shared Sx web login and keeps the login cookie for its writes; polls its
// status pages ("splicing.get", ...) one after another into `settings`, each
// a map of the "key":"value" pairs of the answer; the port table shows each
// output's wall position and the wall input.
#include <chrono>

#include <QString>
#include <QStringList>

#include "feature/devices/kx965/constants.h"
#include "feature/devices/local_model/sx_login_driver.h"

namespace brelo::kx965 {

// The status map a new driver (and the demo) starts with.
Json constructorSettings();
// The login cookie of a user name and password.
QString loginCookie(const QString& user, const QString& password);
// The status pages of one poll, in order.
QStringList pollPages();

class Device : public SxLoginDriver {
 public:
  Device();

  // Empty until a login of this driver succeeded.
  QString cookie;
  // The rest after each status page (tests run it short).
  std::chrono::milliseconds pageGap = kPageGap;

  QCoro::Task<ConnResult> login(DeviceItem record) override;
  // The status saved in the record's `portnamelist`, the port table, and a
  // first poll started without waiting.
  void init();
  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  QCoro::Task<void> getAllSettings();
  // Every output's "position" and the wall's "in", in place.
  Json parsePorts(const Json& settings) override;
  bool isDemo() const;
};

}  // namespace brelo::kx965
