#pragma once
// A KX-965 video wall processor on loopback (127.0.X.N, port 80): the Sx web
// login, and its status pages ("splicing.get", ...) answered as "key":"value"
// pairs. Pages can answer another status; the log and faults come from DeviceFake.
#include <map>

#include <QString>

#include "fakes/device_fake.h"

namespace brelo::test {

struct Kx965Fake : DeviceFake {
  explicit Kx965Fake(const QString& address);

  // Page name -> its pairs, in key order.
  std::map<QString, std::map<QString, QString>> pages;
  // Page name -> a status other than 200 to answer.
  std::map<QString, int> pageStatus;
  SxLoginConfig login;
  // Installs the login route with `login` as it stands.
  void enableLogin();
};

}  // namespace brelo::test
