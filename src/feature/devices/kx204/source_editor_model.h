#pragma once
// The working copy of the source editor sheet and its rules: adding and
// editing encoders and streams, taking encoders found on the LAN, removing,
// showing and hiding, and the filter. It saves nothing; "Done" hands back
// the edited library. Each step answers the message to show, if any.
#include <functional>
#include <optional>

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include "feature/devices/kx204/vi794_endpoint_controller.h"
#include "feature/devices/kx204/vi794_source.h"

namespace brelo::kx204 {

namespace source_text {
inline constexpr char kIpAndMacRequired[] = "IP and MAC are required";
inline constexpr char kChannelInLibrary[] = "Encoder channel already in library";
inline constexpr char kUrlRequired[] = "RTSP URL is required";
inline constexpr char kNoHost[] = "Could not parse host from URL";
inline constexpr char kNoneFound[] = "No encoders found on the network";
inline constexpr char kAllKnown[] = "Selected encoder already in library";
inline constexpr char kFindFailed[] = "Find encoders failed: ";
}  // namespace source_text

struct TxDraft {
  QString label;
  QString ip;
  QString channelText;
};
struct StreamDraft {
  QString label;
  QString url;
};

class SourceEditorModel {
 public:
  explicit SourceEditorModel(const QList<Vi794Source>& library);

  const QList<Vi794Source>& sources() const { return m_sources; }
  QString query() const { return m_query; }
  void setQuery(const QString& q) { m_query = q; }
  // Visible sources matching the query (label, subtitle, URL or channel).
  QList<Vi794Source> listed() const;
  QList<Vi794Source> done() const;

  std::optional<QString> saveTx(const TxDraft& draft, const std::optional<Vi794Source>& existing);
  std::optional<QString> saveStream(const StreamDraft& draft, const std::optional<Vi794Source>& existing);
  void remove(const QString& id);
  void applyVisibility(const QMap<QString, bool>& visible);
  // The encoders of a search the user picked (by channel id): the new ones
  // are appended; the message to show.
  QString addFound(const QList<Vi794FoundEncoder>& found, const QSet<QString>& picked);

  // "tx_<microseconds>_<n>" and "stream_<...>".
  QString newId(const QString& prefix);
  std::function<qint64()> clockMicros;

 private:
  void put(const Vi794Source& source, const std::optional<Vi794Source>& existing);

  QList<Vi794Source> m_sources;
  QString m_query;
  int m_idSeq = 0;
};

}  // namespace brelo::kx204
