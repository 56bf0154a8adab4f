#pragma once
// The Sx web matrices on loopback, each dialect as its device speaks it.
// Both: the Sx cookie login on "/login.set<ms>" (plain credentials, status
// "0" on success) and "#" command lines POSTed with the login cookie,
// recorded per path and applied to the state, so a write shows in the next
// read. KX-579: quoted key/value status pages "/video.get<µs>",
// "/audio.get<µs>", "/edid.get<µs>" (matched whatever the time suffix) and
// commands to "video.set". KX-222: JSONP status pages "/video.get" and
// "/audio.get", routing to "/video_set<ms>", audio to "/audio_set", presets
// to "/video.set". Request log and faults come from DeviceFake.
#include <array>
#include <map>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "fakes/device_fake.h"
#include "fakes/http_fake.h"

namespace brelo::test {

struct SxMatrixFake : DeviceFake {
  enum class Dialect { kx579, kx222 };
  SxMatrixFake(const QString& address, Dialect dialect);

  HttpFake& http;
  Dialect dialect;
  SxLoginConfig login;
  int logins = 0;
  // Commands without the login cookie are answered 403 and not applied.
  bool requireCookie = true;

  int ports = 4;
  // Per output its input, from 1.
  QList<int> routing;
  QStringList inputNames;   // KX-579 "i1".."i4"
  QStringList outputNames;  // KX-579 "on1".."on4"
  QStringList presetNames;  // KX-579 "s1".."s8"
  std::map<int, QList<int>> presets;  // stored routings by preset number
  int mode = 1;             // KX-579 "#mode:"
  int audioDecoding = 0;    // KX-222 "dec"
  int recalls = 0;

  // Replaces a status page's body (a short or broken one), by page name
  // ("video.get"); the status code of every status page.
  std::map<QString, QByteArray> statusBodies;
  int statusCode = 200;
  int commandStatus = 200;
  // Path ("video.set") -> the "#" commands received, in order.
  std::map<QString, QStringList> commands;
  // Path -> every command body as received.
  std::map<QString, QList<QByteArray>> bodies;
  // The status pages asked for, in order ("video.get", "audio.get", ...).
  QStringList statusReads;

  QByteArray statusPage(const QString& page) const;

 private:
  void routeCommands(const QString& path);
  void apply(const QString& path, const QString& command);
};

}  // namespace brelo::test
