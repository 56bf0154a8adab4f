#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_preset_editor_model.h"

#include <algorithm>

namespace brelo::remotes {

namespace preset_text = vorrin_presets_text;

QString vorrinPresetSubtitle(const VorrinLayoutPreset& preset) {
  QString count = QString::number(preset.wndnum()) + QStringLiteral(" pane");
  if (preset.wndnum() != 1) count += QLatin1Char('s');
  if (preset.builtIn()) return QStringLiteral("Built-in · ") + count;
  if (!preset.playlist()) return QStringLiteral("Custom · ") + count;
  return QStringLiteral("Custom · ") + count + QStringLiteral(" · sources");
}

VorrinSlotDraft VorrinSlotDraft::fromUri(const VorrinPlaylistUri& entry) {
  auto orDefault = [](const std::optional<QString>& v, const char* fallback) {
    return v && !v->isEmpty() ? *v : QString::fromLatin1(fallback);
  };
  return {entry.uri, orDefault(entry.cache, "500"), orDefault(entry.audio, "0"), orDefault(entry.pindex, "0")};
}

VorrinPlaylistUri VorrinSlotDraft::toUri() const {
  auto orDefault = [](const QString& v, const char* fallback) {
    const QString t = v.trimmed();
    return t.isEmpty() ? QString::fromLatin1(fallback) : t;
  };
  return {uri.trimmed(), orDefault(cache, "500"), orDefault(audio, "0"), orDefault(pindex, "0")};
}

VorrinPresetEditorModel::VorrinPresetEditorModel(const VorrinLayoutPreset& preset)
    : label(preset.label()), wndnum(std::clamp(preset.wndnum(), 1, 4)), windows(preset.windows()), m_id(preset.id()) {
  const QList<VorrinPlaylistUri> entries =
      preset.playlist() ? *preset.playlistSlots() : VorrinLayoutPreset::stockDefaultSlots({});
  for (int i = 0; i < 4; ++i) slotDrafts[i] = VorrinSlotDraft::fromUri(entries.value(i));
}

const VorrinLayoutPreset& VorrinPresetEditorModel::selectedLayout() const {
  if (VorrinLayoutPreset::builtin2x2().wndnum() == wndnum) return VorrinLayoutPreset::builtin2x2();
  return VorrinLayoutPreset::builtin1x1();
}

void VorrinPresetEditorModel::setLayout(const VorrinLayoutPreset& builtIn) {
  wndnum = builtIn.wndnum();
  windows = builtIn.windows();
}

QList<VorrinSourceDraft> VorrinPresetEditorModel::library(const QList<VorrinSourceDraft>& sources) {
  QList<VorrinSourceDraft> out;
  for (const VorrinSourceDraft& s : sources)
    if (s.visible() && !s.uri().trimmed().isEmpty()) out.append(s);
  return out;
}

QList<VorrinSourceChoice> VorrinPresetEditorModel::choices(int window, const QList<VorrinSourceDraft>& libraryList) const {
  QList<VorrinSourceChoice> out{{QString(), QString::fromUtf8(preset_text::kEmptyChoice)}};
  bool held = false;
  const QString uri = slotDrafts[window].uri;
  for (const VorrinSourceDraft& s : libraryList) {
    out.append({s.uri().trimmed(), s.displayLabel()});
    if (s.uri().trimmed() == uri.trimmed()) held = true;
  }
  // A URI no longer in the library stays visible and selected.
  if (!uri.isEmpty() && !held) out.append({uri, VorrinSourceDraft::shortUriLabel(uri)});
  return out;
}

std::optional<VorrinLayoutPreset> VorrinPresetEditorModel::save() const {
  const QString name = label.trimmed();
  if (name.isEmpty()) return std::nullopt;
  QList<VorrinPlaylistUri> playlist;
  for (const VorrinSlotDraft& d : slotDrafts) playlist.append(d.toUri());
  return VorrinLayoutPreset(m_id, name, wndnum, windows, false, playlist);
}

}  // namespace brelo::remotes
