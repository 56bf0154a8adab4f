#pragma once
// A Roku player's ECP control interface: plain HTTP on port 8060, no login,
// every operation one independent request through the shared HTTP client
// (5 s limits; a status of 500 or more fails as the client's transport
// error). Key presses by ECP name, literal characters and texts, channel
// launches, the installed channels and their icon URLs, reachability.
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "feature/devices/remotes/remote_key.h"
#include "feature/devices/remotes/roku/roku_app.h"
#include "feature/devices/remotes/roku/roku_device_info.h"

namespace brelo {

class RokuEcpClient {
 public:
  explicit RokuEcpClient(QString ip);

  const QString& ip() const { return m_ip; }
  int port() const;

  // True for a 2xx answer to the device-info read; never fails.
  QCoro::Task<bool> ping() const;
  QCoro::Task<void> keypress(RemoteKey key) const;
  QCoro::Task<void> keypressName(QString name) const;
  // Exactly one code point (a surrogate pair counts as one).
  QCoro::Task<void> keypressLiteral(QString character) const;
  // Control characters are skipped; at most 256 characters go out, one
  // request after another. Gives the number sent.
  QCoro::Task<int> keypressText(QString text) const;
  QCoro::Task<void> launchApp(QString appId) const;
  // The installed channels; empty on any failure.
  QCoro::Task<QList<RokuApp>> queryApps() const;
  // The empty id gives the base that ends in /query/icon/.
  QString appIconUrl(const QString& appId) const;

  // The request URL of these path segments, each encoded as one segment.
  QString uri(const QStringList& segments) const;
  static QString encodeSegment(const QString& segment);

  static QList<RokuApp> parseAppsXml(const QString& xml);
  static RokuDeviceInfo parseDeviceInfoXml(const QString& xml) { return parseRokuDeviceInfoXml(xml); }

 private:
  QCoro::Task<void> post(QStringList segments, const char* failure) const;

  QString m_ip;
};

}  // namespace brelo
