#pragma once
// The IP decoders' CGI interface on loopback: keeps a playlist, a window
// layout and a status per unit, answers the three reads as XML from that
// state and takes the two writes from their queries. It authenticates as the
// decoders do: HTTP digest (qop "auth", "auth-int", both, or none; with or
// without opaque; stale nonces; a Basic challenge in its place), Basic, or
// nothing; and can answer 401, 403 or 500 on request. Delay and silence come
// from DeviceFake's faults. Every request's decoded query and Authorization
// header are logged.
#include <optional>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "fakes/device_fake.h"

namespace brelo::test {

struct VorrinDecoderFake : DeviceFake {
  enum class Auth { none, digest, basic };
  // What a digest decoder says in its challenge.
  struct DigestChallenge {
    QString realm = QStringLiteral("decoder");
    std::optional<QString> qop = QStringLiteral("auth");  // none: no qop in the challenge
    bool opaque = true;
    bool algorithm = true;  // "algorithm=MD5" in the challenge
    bool basicScheme = false;  // challenge with "Basic realm=..." instead
    bool noHeader = false;     // 401 without WWW-Authenticate
  };
  struct Slot {
    QString uri;
    QString cache = QStringLiteral("500");
    QString audio = QStringLiteral("0");
    QString pindex = QStringLiteral("0");
  };
  struct Window {
    int x = 0, y = 0, w = 1920, h = 1080, priority = 0, show = 0;
  };
  struct Unit {
    int wnd = 1;
    QList<Slot> slotList{{}, {}, {}, {}};
    int screenWidth = 1920, screenHeight = 1080, wndnum = 1, enable = 0;
    QList<Window> windows{{0, 0, 1920, 1080, 0, 1}, {0, 0, 1920, 1080, 1, 0}, {0, 0, 1920, 1080, 2, 0},
                          {0, 0, 1920, 1080, 3, 0}};
    QString version = QStringLiteral("2.1.0"), module = QStringLiteral("K7LITE"), vo = QStringLiteral("hdmi"),
            deviceName = QStringLiteral("Lobby decoder");
  };
  struct Query {
    int unit = 0;
    QString path;
    QList<QPair<QString, QString>> items;  // decoded, in order
    QByteArray authorization;              // as sent; empty when none
    int status = 0;                        // what the fake answered
  };

  // `count` decoders on consecutive loopback addresses from `first`, port 80
  // (or the given port).
  explicit VorrinDecoderFake(const QString& first, int count = 1, quint16 port = 80);

  QString host(int unit = 0) const;  // "127.0.190.1" (with ":port" unless 80)

  Auth auth = Auth::digest;
  QString user = QStringLiteral("admin");
  QString password = QStringLiteral("tewpo");
  DigestChallenge challenge;
  // The next this many requests that authenticate correctly get 401 with a
  // new nonce and stale=true.
  int staleNext = 0;
  // Every request gets this status (with an empty body) when set.
  std::optional<int> forcedStatus;
  // The body of every read in place of its XML (bad replies) when set.
  std::optional<QByteArray> forcedBody;

  Unit& state(int unit = 0) { return m_units[unit]; }
  const QList<Query>& queries() const { return m_queries; }
  void clearQueries() { m_queries.clear(); }
  // The nonce of the current challenge.
  const QString& nonce() const { return m_nonce; }
  // Nonce counts of the digest headers accepted so far, in order.
  const QList<int>& acceptedNonceCounts() const { return m_acceptedCounts; }
  const QStringList& clientNonces() const { return m_clientNonces; }

  static QString md5Hex(const QByteArray& text);

 private:
  HttpFakeResponse handle(int unit, const HttpFakeRequest& request);
  std::optional<HttpFakeResponse> checkAuth(const HttpFakeRequest& request);
  HttpFakeResponse digestChallenge(bool stale);
  HttpFakeResponse answer(int unit, const HttpFakeRequest& request, const QList<QPair<QString, QString>>& items);
  void newNonce();

  quint16 m_port;
  QList<Unit> m_units;
  QList<Query> m_queries;
  QString m_nonce;
  int m_nonceSerial = 0;
  QList<int> m_acceptedCounts;
  QStringList m_clientNonces;
};

}  // namespace brelo::test
