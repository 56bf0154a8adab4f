#pragma once
// The presets page's and the preset editor's logic without a window: the
// row subtitle, one window's playlist entry while it is edited, the editor's
// layout choice and source choices, and the preset its Save gives.
#include <array>
#include <optional>

#include <QList>
#include <QString>

#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_layouts.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_source_draft.h"

namespace brelo::remotes {

// "Built-in · 1 pane", "Custom · 4 panes", "Custom · 2 panes · sources".
QString vorrinPresetSubtitle(const VorrinLayoutPreset& preset);

// One window's playlist entry in the editor: the chosen URI and the three
// setting texts as typed.
struct VorrinSlotDraft {
  QString uri;
  QString cache;
  QString audio;
  QString pindex;

  static VorrinSlotDraft fromUri(const VorrinPlaylistUri& entry);
  // Trimmed; blank settings become "500", "0" and "0".
  VorrinPlaylistUri toUri() const;
  bool operator==(const VorrinSlotDraft&) const = default;
};

// One item of a window's "Source" dropdown.
struct VorrinSourceChoice {
  QString value;  // the URI sent; empty for "(empty)"
  QString text;
};

class VorrinPresetEditorModel {
 public:
  explicit VorrinPresetEditorModel(const VorrinLayoutPreset& preset);

  QString label;
  int wndnum = 1;
  QList<VorrinWindowGeom> windows;
  std::array<VorrinSlotDraft, 4> slotDrafts;

  const QString& id() const { return m_id; }
  // The built-in preset of the window count, else "1×1".
  const VorrinLayoutPreset& selectedLayout() const;
  // The slot entries stay, also those of windows the layout hides.
  void setLayout(const VorrinLayoutPreset& builtIn);
  // The visible sources with a URI.
  static QList<VorrinSourceDraft> library(const QList<VorrinSourceDraft>& sources);
  // "(empty)", the library, and the slot's own URI when the library lacks it.
  QList<VorrinSourceChoice> choices(int window, const QList<VorrinSourceDraft>& libraryList) const;
  // None when the trimmed name is empty ("Name is required").
  std::optional<VorrinLayoutPreset> save() const;

 private:
  QString m_id;
};

namespace vorrin_presets_text {
inline constexpr char kPresets[] = "Presets";
inline constexpr char kAddPreset[] = "Add preset";
inline constexpr char kBack[] = "Back";
inline constexpr char kEditPreset[] = "Edit preset";
inline constexpr char kDefaultName[] = "Custom layout";
inline constexpr char kNameRequired[] = "Name is required";
inline constexpr char kPresetName[] = "Preset name";
inline constexpr char kDeletePreset[] = "Delete preset?";
inline constexpr char kEmptyChoice[] = "(empty)";
}  // namespace vorrin_presets_text

}  // namespace brelo::remotes
