#pragma once
// The lanset web protocol of the KX-515/590 units (plain HTTP, no login):
// the settings page, the LAN settings form and the restart target.
#include <chrono>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "feature/devices/kx515/va861_lanset_parser.h"

namespace brelo::kx515 {

struct Va861LanApplyResult {
  bool accepted = false;
  QString host;
  QString ip;
  QString mac;
  QString mask = QStringLiteral("255.255.255.0");
  std::optional<int> statusCode;
  QString body;

  QString formBody() const;
  QString postUrl() const;
};

class Va861HttpClient {
 public:
  std::chrono::milliseconds getTimeout{5000};
  std::chrono::milliseconds postTimeout{10000};
  quint16 port = 80;

  // Nothing for an unreachable unit, another status than 200 or a page
  // without the three fields. Never raises.
  QCoro::Task<std::optional<Va861LanSettings>> readLanSettings(QString ip) const;
  // Never raises: a failed request is a rejection carrying the error text.
  QCoro::Task<Va861LanApplyResult> applyLanSettings(QString ip, QString mac, QString newIp) const;
  QCoro::Task<bool> restart(QString ip) const;

  static QString lansetUrl(const QString& ip);
  static QString tgiUrl(const QString& ip, const QString& name);
};

}  // namespace brelo::kx515
