#pragma once
// The small HDMI web matrices on loopback. The KX-551 dialect: its account
// list on "/all_dat.get", the ";" status reply on "/video.get<ms>" (matched
// whatever the time suffix), and "#" command lines POSTed to "video.set",
// "audio.set" and "cec.set", recorded per path and applied to its routing,
// audio, CEC, names and presets, so a write shows in the next read. The
// KX-332 dialect: the scrambled "/LGI?" login, the "&" status answer of
// "/AutoGetAllData", renames "/MdyBtn?<code>=<name>" and routes
// "/@PORT<out>=<in>.0" and "/@PORTAll=<in>.0", all plain GETs. Request log
// and faults come from DeviceFake.
#include <array>
#include <map>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "fakes/device_fake.h"
#include "fakes/http_fake.h"

namespace brelo::test {

struct WebMatrixFake : DeviceFake {
  enum class Dialect { kx551, kx332 };
  explicit WebMatrixFake(const QString& address, Dialect dialect = Dialect::kx551);

  HttpFake& http;
  Dialect dialect;
  // The accounts of "/all_dat.get": (user, password) pairs.
  QList<QPair<QString, QString>> accounts{{QStringLiteral("admin"), QStringLiteral("admin")}};

  static constexpr int kPorts = 8;
  std::array<int, kPorts> routing{1, 2, 3, 4, 5, 6, 7, 8};  // per output: its input, from 1
  std::array<int, kPorts> audioIn{1, 1, 1, 1, 1, 1, 1, 1};  // 0 off, 1 HDMI, 2 analog
  std::array<int, kPorts> iis{1, 1, 1, 1, 1, 1, 1, 1};
  std::array<int, kPorts> spdif{1, 1, 1, 1, 1, 1, 1, 1};
  std::array<int, 2> cec{0, 0};
  QStringList inputNames;
  QStringList outputNames;
  QStringList presetNames;
  std::map<int, std::array<int, kPorts>> presets;  // stored routings
  int recalls = 0;

  // Replaces the status reply (a short or broken one).
  std::optional<QByteArray> statusBody;
  int statusCode = 200;
  // The status of the answer to every command POST.
  int commandStatus = 200;
  // Path ("video.set") -> the "#" commands received, in order.
  std::map<QString, QStringList> commands;
  QList<QByteArray> bodies;  // every command body as received

  QByteArray accountReply() const;
  QByteArray statusReply() const;
  // KX-332: the "&" status answer (sources 0-based), the GETs received in
  // order ("MdyBtn?9=Stage", "@PORT3=2.0"), the logins seen.
  QByteArray lgiStatusReply() const;
  QStringList lgiCommands;
  int lgiLogins = 0;
  // Replaces the "&" status answer (a short or broken one).
  std::optional<QByteArray> lgiStatusBody;

 private:
  HttpFakeResponse handleCommands(const HttpFakeRequest& r);
  void setUpLgi();
  bool lgiAccepts(const QString& query) const;
  void apply(const QString& command);
};

}  // namespace brelo::test
