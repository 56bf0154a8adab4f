#pragma once
// The source library of a decoder scene (encoders and RTSP streams) and the
// decoder's output modes, as immutable values with their stored JSON forms.
// Readers never raise: bad input reads as nothing.
#include <optional>
#include <string>
#include <utility>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo {

enum class Vi794SourceKind { tx, stream };

struct Vi794SourceKindX {
  static std::optional<Vi794SourceKind> tryParse(const QString& text);
  // The "kind" member of a stored object, read as tryParse reads its text.
  static std::optional<Vi794SourceKind> readStored(const Json& object);
  static QString name(Vi794SourceKind kind);
  // The same name as stored JSON text.
  static const char* nameUtf8(Vi794SourceKind kind);
};

// Lenient integers of stored JSON: an integer as is, another number
// truncated, else the integer its text form parses as.
std::optional<qint64> vi794AsInt(const Json& value);
// A stored text field: the value's text form, trimmed ("" for missing or null).
QString vi794TextOf(const Json& object, const char* key);
// A text as stored JSON holds it (UTF-8), written in one pass when it is ASCII.
std::string vi794Utf8(const QString& text);
// An empty object with room for `keys` members. A growing object copies the
// values it already holds (its keys are const), nested ones included.
Json vi794Object(std::size_t keys);
// Appends a member without looking for the key: for writers that name each
// key once.
void vi794Put(Json& object, const char* key, Json value);

// The user name and password used for a stream whose URL carries none. Kept
// as sealed preferences; the factory pair is used until they are set.
class Vi794StreamCredentials {
 public:
  static std::pair<QString, QString> defaults();
  static void setDefaults(const QString& user, const QString& password);
  // Forgets the cached pair (tests reopen the preferences).
  static void resetCache();
};

struct Vi794Source {
  QString id;
  QString label;
  Vi794SourceKind kind = Vi794SourceKind::tx;
  QString encoderChannel;
  QString encoderIp;
  QString rtspUrl;
  bool visible = true;

  static std::optional<Vi794Source> tryParse(const Json& value);
  Json toJson() const;
  Vi794Source copyWith(std::optional<QString> channel, std::optional<QString> ip = std::nullopt,
                       std::optional<bool> visibleFlag = std::nullopt) const;
  bool operator==(const Vi794Source&) const = default;

  QString effectiveStreamAddr() const;
  QString streamDestIp() const;
  bool isStream() const { return kind == Vi794SourceKind::stream; }

  static bool sameLibrary(const QList<Vi794Source>& a, const QList<Vi794Source>& b);
  static QList<Vi794Source> ensureStreamCids(const QList<Vi794Source>& sources, const QStringList& reserved = {});
  static QString allocateSourceCid(const QStringList& ids);
  static QString allocateSourceCid(const QSet<QString>& normalisedIds);
  static Vi794Source reconcileStreamUrlChange(const std::optional<Vi794Source>& previous, const Vi794Source& incoming);
  static QList<Vi794Source> reconcileLibrary(const QList<Vi794Source>& current, const QList<Vi794Source>& edited);

  static std::optional<QString> hostFromRtsp(const QString& url);
  static QString defaultTxRtsp(const QString& ip);
  static int destPortFromRtsp(const QString& url);
  static QString streamAddrForBind(const QString& url);
  static std::pair<QString, QString> credentialsFromRtsp(const QString& url);
};

// What the bind of a window reads from a stream URL, from one parse of it:
// the same answers as the one-off readers of Vi794Source.
struct Vi794StreamUrl {
  std::optional<QString> host;               // hostFromRtsp
  int destPort = 554;                        // destPortFromRtsp
  std::pair<QString, QString> credentials;  // credentialsFromRtsp
  QString bindAddr;                          // streamAddrForBind

  static Vi794StreamUrl read(const QString& url);
};

class Vi794Canvas {
 public:
  enum Value {
    p1080, p720, p4k, p720p50, p1080p24, p1080p25, p1080p30, p1080p50, p4k24, p4k25, p4k30, p4k50,
    p4096p24, p4096p25, p4096p30, p4096p50, p4096p60, p1360x768, p1680x1050, p1920x1200
  };
  constexpr Vi794Canvas(Value v = p4k) : m_value(v) {}
  constexpr Value value() const { return m_value; }
  bool operator==(const Vi794Canvas&) const = default;

  QString key() const;
  QString label() const;
  int width() const;
  int height() const;
  QString timing() const;
  // "0|0|" width "|" height.
  QString fullPos() const;
  double aspect() const { return double(width()) / double(height()); }

  static std::optional<Vi794Canvas> tryParse(const QString& text);
  // The stored text, else 4K.
  static Vi794Canvas readOr4k(const QString& text);
  static const QList<Vi794Canvas>& all();

 private:
  Value m_value;
};

}  // namespace brelo
