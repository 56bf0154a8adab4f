#include "fakes/vorrin_decoder_fake.h"

#include <map>

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>

namespace brelo::test {
namespace {

QList<QPair<QString, QString>> decodeQuery(const QString& raw) {
  QList<QPair<QString, QString>> items;
  if (raw.isEmpty()) return items;
  for (const QString& part : raw.split(QLatin1Char('&'))) {
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    auto decode = [](QString s) { return QUrl::fromPercentEncoding(s.replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8()); };
    if (eq < 0) items.append({decode(part), QString()});
    else items.append({decode(part.left(eq)), decode(part.mid(eq + 1))});
  }
  return items;
}

std::optional<QString> itemOf(const QList<QPair<QString, QString>>& items, const QString& key) {
  for (const auto& [k, v] : items)
    if (k == key) return v;
  return std::nullopt;
}

// Name/value pairs of a digest Authorization header, quoted strings unescaped.
std::map<QString, QString> digestParams(const QString& header) {
  static const QRegularExpression re(QStringLiteral(R"re((\w+)=(?:"((?:[^"\\]|\\.)*)"|([^\s,]*)))re"));
  std::map<QString, QString> out;
  auto it = re.globalMatch(header);
  while (it.hasNext()) {
    const auto m = it.next();
    QString value = m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3);
    if (m.capturedStart(2) >= 0) value.replace(QRegularExpression(QStringLiteral(R"(\\(.))")), QStringLiteral("\\1"));
    out[m.captured(1)] = value;
  }
  return out;
}

QByteArray xml(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

}  // namespace

VorrinDecoderFake::VorrinDecoderFake(const QString& first, int count, quint16 port)
    : DeviceFake(loopbackAddresses(first, count), port), m_port(port) {
  for (int i = 0; i < count; ++i) m_units.append(Unit{});
  newNonce();
  for (const char* path : {"/get_playlist", "/get_vopos", "/get_status", "/set_playlist", "/set_vopos"})
    on("GET", QString::fromLatin1(path), [this](int unit, const HttpFakeRequest& r) { return handle(unit, r); });
  connect(this, &DeviceFake::cameUp, this, [this](int unit) { m_units[unit] = Unit{}; });
}

QString VorrinDecoderFake::host(int unit) const {
  return m_port == 80 ? address(unit) : address(unit) + QLatin1Char(':') + QString::number(m_port);
}

QString VorrinDecoderFake::md5Hex(const QByteArray& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

void VorrinDecoderFake::newNonce() {
  m_nonce = md5Hex("nonce-" + QByteArray::number(++m_nonceSerial));
}

HttpFakeResponse VorrinDecoderFake::digestChallenge(bool stale) {
  HttpFakeResponse r = HttpFakeResponse::text(401, "Unauthorized");
  if (challenge.noHeader) return r;
  if (challenge.basicScheme) return r.withHeader("WWW-Authenticate", "Basic realm=\"" + challenge.realm.toUtf8() + "\"");
  QByteArray h = "Digest realm=\"" + challenge.realm.toUtf8() + "\"";
  if (challenge.qop) h += ", qop=\"" + challenge.qop->toUtf8() + "\"";
  h += ", nonce=\"" + m_nonce.toUtf8() + "\"";
  if (challenge.opaque) h += ", opaque=\"" + md5Hex("opaque") .toUtf8() + "\"";
  if (challenge.algorithm) h += ", algorithm=MD5";
  if (stale) h += ", stale=true";
  return r.withHeader("WWW-Authenticate", h);
}

std::optional<HttpFakeResponse> VorrinDecoderFake::checkAuth(const HttpFakeRequest& request) {
  const QString header = QString::fromUtf8(request.header("Authorization"));
  if (auth == Auth::none) return std::nullopt;
  if (auth == Auth::basic) {
    const QByteArray expected = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    if (header.toUtf8() == expected) return std::nullopt;
    return HttpFakeResponse::text(401, "Unauthorized").withHeader("WWW-Authenticate", "Basic realm=\"decoder\"");
  }
  if (!header.startsWith(QLatin1String("Digest "))) return digestChallenge(false);
  auto p = digestParams(header.mid(7));
  const QString target = QString::fromUtf8(request.target);
  if (p["username"] != user || p["realm"] != challenge.realm || p["uri"] != target) return digestChallenge(false);
  if (challenge.opaque && p["opaque"] != md5Hex("opaque")) return digestChallenge(false);
  const QString ha1 = md5Hex((user + QLatin1Char(':') + challenge.realm + QLatin1Char(':') + password).toUtf8());
  const QString ha2 = md5Hex(("GET:" + target).toUtf8());
  const bool withQop = challenge.qop.has_value();
  if (withQop && (p["qop"] != QLatin1String("auth") || p["nc"].size() != 8 || p["cnonce"].isEmpty()))
    return digestChallenge(false);
  if (!withQop && (p.count("qop") || p.count("nc") || p.count("cnonce"))) return digestChallenge(false);
  const QString expected =
      withQop ? md5Hex((ha1 + QLatin1Char(':') + p["nonce"] + QLatin1Char(':') + p["nc"] + QLatin1Char(':') +
                        p["cnonce"] + QStringLiteral(":auth:") + ha2)
                           .toUtf8())
              : md5Hex((ha1 + QLatin1Char(':') + p["nonce"] + QLatin1Char(':') + ha2).toUtf8());
  if (p["response"] != expected) return digestChallenge(false);
  if (p["nonce"] != m_nonce) return digestChallenge(true);
  if (staleNext > 0) {
    --staleNext;
    newNonce();
    return digestChallenge(true);
  }
  if (withQop) {
    m_acceptedCounts.append(p["nc"].toInt(nullptr, 16));
    m_clientNonces.append(p["cnonce"]);
  }
  return std::nullopt;
}

HttpFakeResponse VorrinDecoderFake::handle(int unit, const HttpFakeRequest& request) {
  Query q{unit, request.path, decodeQuery(request.query), request.header("Authorization"), 0};
  HttpFakeResponse r;
  if (auto refused = checkAuth(request)) r = *refused;
  else if (forcedStatus) r = HttpFakeResponse::text(*forcedStatus, QByteArray());
  else r = answer(unit, request, q.items);
  q.status = r.status;
  m_queries.append(q);
  return r;
}

HttpFakeResponse VorrinDecoderFake::answer(int unit, const HttpFakeRequest& request,
                                           const QList<QPair<QString, QString>>& items) {
  Unit& u = m_units[unit];
  const QString& path = request.path;
  const bool read = path.startsWith(QLatin1String("/get_"));
  if (read && forcedBody) return HttpFakeResponse::text(200, *forcedBody, "text/xml");
  if (path == QLatin1String("/get_playlist")) {
    QByteArray body = "<?xml version=\"1.0\"?><playlist wnd=\"" + QByteArray::number(u.wnd) + "\">";
    for (int k = 0; k < 4; ++k) {
      const Slot& s = u.slotList[k];
      const QByteArray n = "uri" + QByteArray::number(k);
      body += "<" + n + " cache=\"" + xml(s.cache) + "\" audio=\"" + xml(s.audio) + "\" pindex=\"" + xml(s.pindex) +
              "\">" + xml(s.uri) + "</" + n + ">";
    }
    return HttpFakeResponse::text(200, body + "</playlist>", "text/xml");
  }
  if (path == QLatin1String("/get_vopos")) {
    auto el = [](const QByteArray& name, int v) { return "<" + name + ">" + QByteArray::number(v) + "</" + name + ">"; };
    QByteArray body = "<vopos>" + el("enable", u.enable) + el("screewidth", u.screenWidth) +
                      el("screeheight", u.screenHeight) + el("wndnum", u.wndnum);
    for (int k = 0; k < 4; ++k) {
      const Window& w = u.windows[k];
      const QByteArray n = QByteArray::number(k);
      body += el("voposx" + n, w.x) + el("voposy" + n, w.y) + el("voposw" + n, w.w) + el("voposh" + n, w.h) +
              el("priority" + n, w.priority) + el("show" + n, w.show);
    }
    return HttpFakeResponse::text(200, body + "</vopos>", "text/xml");
  }
  if (path == QLatin1String("/get_status")) {
    const QByteArray body = "<status><version>" + xml(u.version) + "</version><module>" + xml(u.module) +
                            "</module><vo>" + xml(u.vo) + "</vo><wndnum>" + QByteArray::number(u.wndnum) +
                            "</wndnum><devicename>" + xml(u.deviceName) + "</devicename></status>";
    return HttpFakeResponse::text(200, body, "text/xml");
  }
  auto number = [&](const QString& key, int fallback) {
    bool ok = false;
    const int v = itemOf(items, key).value_or(QString()).toInt(&ok);
    return ok ? v : fallback;
  };
  if (path == QLatin1String("/set_playlist")) {
    u.wnd = number(QStringLiteral("wnd"), u.wnd);
    for (int k = 0; k < 4; ++k) {
      const QString n = QStringLiteral("uri") + QString::number(k);
      Slot& s = u.slotList[k];
      s.uri = itemOf(items, n).value_or(s.uri);
      s.cache = itemOf(items, n + QStringLiteral("_cache")).value_or(s.cache);
      s.audio = itemOf(items, n + QStringLiteral("_audio")).value_or(s.audio);
      s.pindex = itemOf(items, n + QStringLiteral("_pindex")).value_or(s.pindex);
    }
    return HttpFakeResponse::text(200, "OK");
  }
  // /set_vopos
  u.enable = number(QStringLiteral("enable"), u.enable);
  u.screenWidth = number(QStringLiteral("screewidth"), u.screenWidth);
  u.screenHeight = number(QStringLiteral("screeheight"), u.screenHeight);
  u.wndnum = number(QStringLiteral("wndnum"), number(QStringLiteral("wnd"), u.wndnum));
  for (int k = 0; k < 4; ++k) {
    const QString n = QString::number(k);
    Window& w = u.windows[k];
    w.x = number(QStringLiteral("voposx") + n, w.x);
    w.y = number(QStringLiteral("voposy") + n, w.y);
    w.w = number(QStringLiteral("voposw") + n, w.w);
    w.h = number(QStringLiteral("voposh") + n, w.h);
    w.priority = number(QStringLiteral("priority") + n, w.priority);
    w.show = number(QStringLiteral("show") + n, k < u.wndnum ? 1 : 0);
  }
  return HttpFakeResponse::text(200, "OK");
}

}  // namespace brelo::test
