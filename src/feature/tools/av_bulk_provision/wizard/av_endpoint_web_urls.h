#pragma once
// When an endpoint address may be opened in the browser, and the URI it
// opens. Only a plain dotted-quad IPv4 address is launchable: anything else
// the wizard shows (host names, "TBD", half-typed pool bounds) stays text.
#include <optional>

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

namespace brelo::avbp {

namespace web_url_text {
inline constexpr char kHttpScheme[] = "http://";
// A dotted-quad IPv4 address: four decimal octets 0 to 255, each up to
// three digits (leading zeros allowed).
inline constexpr char kIpv4InTextPattern[] =
    R"((?:(?:25[0-5]|2[0-4]\d|[01]?\d\d?)\.){3}(?:25[0-5]|2[0-4]\d|[01]?\d\d?))";
}  // namespace web_url_text

// One piece of a text split at its IPv4 addresses.
struct Ipv4TextPiece {
  QString text;
  bool isAddress = false;
  bool operator==(const Ipv4TextPiece&) const = default;
};

class AvEndpointWebUrls {
 public:
  // The whole text is one address (built once).
  static const QRegularExpression& ipv4();
  // Finds addresses inside a text (built once).
  static const QRegularExpression& ipv4InText();

  static bool isLaunchable(const QString& text);
  // "http://" + the address, or nothing when it is not launchable. Octets
  // written with leading zeros are decimal here; the URI carries them
  // without the zeros, since browsers read "010" as octal.
  static std::optional<QUrl> httpUri(const QString& ip);
  // The last check before a URI goes to the desktop: http or https, a host
  // that is an IPv4 address or a host name, no user name or password.
  static bool isSafeToOpen(const QUrl& uri);

  // The text's plain pieces and addresses, left to right; no empty pieces.
  static QList<Ipv4TextPiece> splitAtAddresses(const QString& text);
};

}  // namespace brelo::avbp
