#pragma once
// KX-551 HDMI matrix: the driver as far as the login dispatch, the page
// lifecycle and the user lock need it. Its login reads the matrix's account
// list and checks the typed credentials locally; the status reads and writes
// are still to come.
#include <optional>

#include "common/basic_driver.h"

namespace brelo::kx551 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX551"};
inline constexpr const char* kStatusPath = "/all_dat.get";

struct Account {
  QString key;
  QString user;
  QString password;
};

// The accounts of a status reply: the block from "lod1" up to ";INPORT",
// split at ";" into (user, password) element pairs. None when the block is
// missing or an element of a pair has no ":".
std::optional<QList<Account>> parseAccounts(const QString& reply);

class Device : public DeviceDriver {
 public:
  Device();
  QString kindId() const override { return QStringLiteral("551"); }
  // success, nameOrPassError or failed.
  QCoro::Task<ConnResult> login(DeviceItem record) override;
};

}  // namespace brelo::kx551
