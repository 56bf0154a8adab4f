#pragma once
// Layout presets: a named arrangement of the decoder's four windows with an
// optional playlist, its stored JSON form, the two built-in presets, and the
// recognition of the preset a live layout shows.
#include <optional>
#include <stdexcept>

#include <QList>
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_models.h"

namespace brelo::remotes {

// A stored value of the wrong kind (a numeric key that is not a number, an
// id or label that is not text).
class VorrinFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class VorrinLayoutPreset {
 public:
  VorrinLayoutPreset(QString id, QString label, int wndnum, QList<VorrinWindowGeom> windows, bool builtIn,
                     std::optional<QList<VorrinPlaylistUri>> playlist);

  const QString& id() const { return m_id; }
  const QString& label() const { return m_label; }
  int wndnum() const { return m_wndnum; }
  const QList<VorrinWindowGeom>& windows() const { return m_windows; }
  bool builtIn() const { return m_builtIn; }
  const std::optional<QList<VorrinPlaylistUri>>& playlist() const { return m_playlist; }
  std::optional<QList<VorrinPlaylistUri>> playlistSlots() const;
  std::optional<QStringList> playlistUris() const;

  Json toJson() const;
  // Raises VorrinFormatError for values of the wrong kind.
  static VorrinLayoutPreset fromJson(const Json& map);
  static VorrinLayoutPreset fromVopos(const QString& id, const QString& label, const QList<VorrinPlaylistUri>& slotList,
                                      const VorrinVopos& vopos);
  static QList<VorrinPlaylistUri> stockDefaultSlots(const QStringList& uris);

  static const VorrinLayoutPreset& builtin1x1();
  static const VorrinLayoutPreset& builtin2x2();

  bool operator==(const VorrinLayoutPreset&) const = default;

 private:
  QString m_id;
  QString m_label;
  int m_wndnum;
  QList<VorrinWindowGeom> m_windows;
  bool m_builtIn;
  std::optional<QList<VorrinPlaylistUri>> m_playlist;
};

class VorrinDecoderLayouts {
 public:
  static QList<VorrinLayoutPreset> allPresets(const QList<VorrinLayoutPreset>& custom);
  static std::optional<VorrinLayoutPreset> matchRecipe(const std::optional<VorrinVopos>& vopos,
                                                       const QList<VorrinLayoutPreset>& presets);
  static bool geometryMatches(const QList<VorrinWindowGeom>& windows, const QList<VorrinWindowGeom>& presetWindows);
};

// Shared readers of the stored forms: the text form of a value, and numbers
// (integers or fractions cut toward zero) that raise VorrinFormatError when
// present and not a number.
namespace vorrin_json {
QString textForm(const Json& value);
std::optional<int> intOf(const Json& map, const char* key);
std::optional<QString> textOf(const Json& map, const char* key);  // text form, absent when missing or null
// A stored playlist, padded: each entry a slot map or the uri's text, null
// entries left out; anything but a list reads as no entries.
QList<VorrinPlaylistUri> playlistOf(const Json& list);
}  // namespace vorrin_json

}  // namespace brelo::remotes
