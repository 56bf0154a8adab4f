#pragma once
// The Sx web matrices on loopback, each dialect as its device speaks it.
// Both: the Sx cookie login on "/login.set<ms>" (plain credentials, status
// "0" on success) and "#" command lines POSTed with the login cookie,
// recorded per path and applied to the state, so a write shows in the next
// read. KX-579: quoted key/value status pages "/video.get<µs>",
// "/audio.get<µs>", "/edid.get<µs>" (matched whatever the time suffix) and
// commands to "video.set". KX-222: JSONP status pages "/video.get" and
// "/audio.get", routing to "/video_set<ms>", audio to "/audio_set", presets
// to "/video.set". KX-586/KX-503 (16×16): Base64 login, "#" lines posted
// without the cookie to "/video_set", "/output.set", "/video.set",
// "/input.set" and "/preset.set". KX-435: Base64 login, lines with the
// cookie to "/output.set<ms>", "/input.set<ms>", "/preset.set<ms>". KX-702:
// Base64 login, name bodies with the cookie to "/video_set". Request log and
// faults come from DeviceFake.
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
  enum class Dialect { kx579, kx222, kx586, kx435, kx702 };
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
  // KX-586/KX-503: per port from 0; audio lists by command word ("dec_source").
  QList<int> outputOn;
  QList<int> inputOn;
  QList<int> edids;
  std::map<QString, QList<int>> audio;
  // KX-435: last POC switch per output from 1 (1 on, 0 off).
  std::map<int, int> poc;
  // KX-435/KX-702 names by their "#name<index>" index.
  std::map<int, QString> indexedNames;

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
  void routeLogin();
  void setupBinary();
  bool binary() const { return dialect == Dialect::kx586 || dialect == Dialect::kx435 || dialect == Dialect::kx702; }
  void applyBinary(const QString& command);
  void apply(const QString& path, const QString& command);
};

}  // namespace brelo::test
