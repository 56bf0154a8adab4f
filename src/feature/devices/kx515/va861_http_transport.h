#pragma once
// The lanset requests must leave from the PC's address on the unit's /24
// (the units answer only their own subnet), which QNetworkAccessManager cannot
// choose: a small HTTP/1.1 client over a QTcpSocket bound to that address
// before it connects. One request per connection ("Connection: close").
#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QCoroTask>

namespace brelo::kx515 {

struct Va861HttpResponse {
  int status = 0;
  QByteArray body;
};

// A request that got no answer: refused, timed out, closed early, unreadable.
class Va861HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Va861Transport {
 public:
  // The PC's first non-loopback address on the /24 of `host`, or none.
  static std::optional<QString> localAddressForTargetSubnet(const QString& host);
  // Raises Va861HttpError. `contentType` only for a POST.
  static QCoro::Task<Va861HttpResponse> request(QByteArray method, QString host, quint16 port, QByteArray path,
                                                QByteArray body, QByteArray contentType,
                                                std::chrono::milliseconds timeout);
  // The system ping (one echo, 1 s), else TCP 80, 443 and 8080 with 1 s each.
  static QCoro::Task<bool> ping(QString ip);

  // Test seam: the PC's addresses (loopback stand-ins), none for the real list.
  static void setLocalAddressesForTests(std::optional<QStringList> addresses);
};

}  // namespace brelo::kx515
