#pragma once
// The decoder takes its playlist and window layout only as whole records:
// the request forms of the two writes, and the pure "modify" steps of a
// read-modify-write. Nothing here touches the network.
#include <optional>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_layouts.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_models.h"

namespace brelo::remotes {

// Query entries in the order they are sent.
using VorrinQuery = QList<QPair<QString, QString>>;

class VorrinDecoderRmw {
 public:
  static QString pathWithQuery(const QString& path, const std::optional<VorrinQuery>& query);
  // application/x-www-form-urlencoded, entries in order.
  static QString encodeQuery(const VorrinQuery& query);
  static VorrinQuery toSetPlaylistQuery(const VorrinPlaylist& playlist);
  static VorrinQuery toSetVoposQuery(const VorrinVopos& vopos, const VorrinDecoderCapabilities& capabilities);

  static VorrinPlaylist replaceAllUris(const VorrinPlaylist& playlist, const QStringList& uris);
  static VorrinPlaylist replaceAllSlots(const VorrinPlaylist& playlist, const QList<VorrinPlaylistUri>& slotList);
  static VorrinPlaylist withPlaylistWnd(const VorrinPlaylist& playlist, int n);
  static VorrinPlaylist applyPresetPlaylist(const VorrinPlaylist& playlist, const VorrinLayoutPreset& preset);
  static VorrinVopos applyPreset(const VorrinVopos& base, const VorrinLayoutPreset& preset);
  static QStringList defaultRoster(const VorrinDecoderCapabilities& capabilities);
};

}  // namespace brelo::remotes
