#pragma once
// What the decoder page last knew and had staged, kept in the record so a
// reopened page shows the last scene before (or without) reading the decoder.
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_models.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_source_draft.h"

namespace brelo::remotes {

struct VorrinDecoderCurrentState {
  VorrinStatus status;
  std::optional<VorrinVopos> vopos;
  QList<VorrinPlaylistUri> playlist;
  std::optional<VorrinVopos> desiredVopos;
  std::optional<QList<VorrinPlaylistUri>> desiredPlaylist;
  QList<VorrinSourceDraft> sources;
  std::optional<int> selectedWindow;
  std::optional<QString> selectedPresetId;
  std::optional<QString> appliedPresetId;

  QList<VorrinPlaylistUri> resolvedDesiredSlots() const { return desiredPlaylist ? *desiredPlaylist : playlist; }
  QStringList liveUris() const;

  Json toJson() const;
  // Raises VorrinFormatError for a numeric key that is not a number.
  static VorrinDecoderCurrentState fromJson(const Json& map);

  bool operator==(const VorrinDecoderCurrentState&) const = default;
};

}  // namespace brelo::remotes
