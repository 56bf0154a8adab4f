#include "fakes/roku_ecp_fake.h"

#include <QUrl>

namespace brelo::test {

namespace {

// The segment after `prefix` in the raw request target, percent-decoded.
QString lastSegment(const HttpFakeRequest& r, const QByteArray& prefix) {
  QByteArray raw = r.target;
  const int q = raw.indexOf('?');
  if (q >= 0) raw.truncate(q);
  return QUrl::fromPercentEncoding(raw.mid(prefix.size()));
}

}  // namespace

RokuEcpFake::RokuEcpFake(const QString& address) : http(QHostAddress(address), 8060), appsXml(defaultAppsXml()) {
  http.on("GET", QStringLiteral("/query/device-info"), [this](const HttpFakeRequest&) {
    ++deviceInfoReads;
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<device-info>\n<serial-number>" +
                            serialNumber.toUtf8() + "</serial-number>\n<model-name>" + modelName.toUtf8() +
                            "</model-name>\n<user-device-name>" + userDeviceName.toUtf8() +
                            "</user-device-name>\n</device-info>\n";
    HttpFakeResponse out = HttpFakeResponse::text(deviceInfoStatus, body, "text/xml; charset=\"utf-8\"");
    out.delay = delay;
    return out;
  });
  http.on("GET", QStringLiteral("/query/apps"), [this](const HttpFakeRequest&) {
    ++appsReads;
    HttpFakeResponse out = HttpFakeResponse::text(appsStatus, appsXml, "text/xml; charset=\"utf-8\"");
    out.delay = delay;
    return out;
  });
  http.on("GET", QStringLiteral("/query/icon/*"), [this](const HttpFakeRequest&) {
    ++iconReads;
    return HttpFakeResponse::text(200, iconPng(), "image/png");
  });
  http.on("POST", QStringLiteral("/keypress/*"), [this](const HttpFakeRequest& r) {
    const QString name = lastSegment(r, "/keypress/");
    keys << name;
    QByteArray path = r.target;
    rawKeyPaths << QString::fromLatin1(path);
    HttpFakeResponse out = HttpFakeResponse::text(keypressStatus, QByteArray());
    out.delay = delay;
    if (hangKey && *hangKey == name) {
      out.silent = true;
      if (hangOnce) hangKey.reset();
    }
    return out;
  });
  http.on("POST", QStringLiteral("/launch/*"), [this](const HttpFakeRequest& r) {
    launches << lastSegment(r, "/launch/");
    HttpFakeResponse out = HttpFakeResponse::text(launchStatus, QByteArray());
    out.delay = delay;
    return out;
  });
}

QByteArray RokuEcpFake::defaultAppsXml() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<apps>\n"
         "<app id=\"12\" type=\"appl\" version=\"5.1.0\">Netflix</app>\n"
         "<app id=\"837\" type=\"appl\" version=\"2.21.1\" subtype=\"ndka\">YouTube</app>\n"
         "<app id=\"tvinput.hdmi1\" type=\"tvin\" version=\"1.0.0\">HDMI 1</app>\n"
         "</apps>\n";
}

QByteArray RokuEcpFake::iconPng() {
  // An 8 by 8 PNG in the Roku purple.
  static const char kPng[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00\x08"
      "\x08\x06\x00\x00\x00\xc4\x0f\xbe\x8b\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\xc8\xd1\xbe\xf9\x1f"
      "\x1f\x66\x18\x19\x0a\x00\x07\xd8\x9b\xc1\x95\x45\x4c\xe8\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  return QByteArray(kPng, sizeof(kPng) - 1);
}

}  // namespace brelo::test
