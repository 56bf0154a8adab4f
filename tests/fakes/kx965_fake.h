#pragma once
// A KX-965 video wall processor on loopback (127.0.X.N, port 80): the Sx web
// login, and its status pages ("splicing.get", ...) answered as "key":"value"
// pairs; its '#' command lines are POSTed to "<endpoint>" and recorded. Pages
// can answer another status; the log and faults come from DeviceFake.
#include <chrono>
#include <map>

#include <QList>
#include <QStringList>

#include <QString>

#include "fakes/device_fake.h"

namespace brelo::test {

struct Kx965Command {
  QString endpoint;  // the path without its "/"
  QString line;      // the body, a '#' command line
  QString cookie;    // the Cookie header, empty when none was sent
};

struct Kx965Fake : DeviceFake {
  explicit Kx965Fake(const QString& address);

  // Page name -> its pairs, in key order.
  std::map<QString, std::map<QString, QString>> pages;
  // Page name -> a status other than 200 to answer.
  std::map<QString, int> pageStatus;
  SxLoginConfig login;
  // Every command line that came in, in order.
  QList<Kx965Command> commands;
  QStringList commandLines() const;
  // Spins the event loop until `count` command lines came or the time passed.
  bool waitForCommands(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Installs the login route with `login` as it stands.
  void enableLogin();
};

}  // namespace brelo::test
