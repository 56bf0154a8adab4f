#pragma once
// The preset editor's working state: name, canvas, the catalogue starter,
// the panes with their frames and sources; and the presets list's row texts.
#include <optional>

#include <QList>
#include <QString>

#include "feature/devices/kx204/vi794_scene.h"

namespace brelo::kx204 {

namespace preset_text {
inline constexpr char kNameRequired[] = "Name is required";
inline constexpr char kAddPane[] = "Add at least one pane";
inline constexpr char kFreeformNote[] = "Freeform — geometry no longer matches the catalog starter.";
inline constexpr char kCustomEdited[] = "Custom (edited)";
inline constexpr char kEmptySource[] = "— empty —";
}  // namespace preset_text

// "<canvas> · <kind> · <n> pane(s)".
QString vi794PresetSubtitle(const Vi794ScenePreset& preset);

class PresetEditorModel {
 public:
  PresetEditorModel(const Vi794Canvas& canvas, const std::optional<Vi794ScenePreset>& existing, qint64 nowMs);

  QString id() const { return m_id; }
  QString name;
  Vi794Canvas canvas;
  const std::optional<QString>& starterId() const { return m_starterId; }
  const QList<LayoutCell>& cells() const { return m_cells; }
  const SlotMap& paneSlots() const { return m_slots; }

  bool matchesStarter() const;
  bool isFreeform() const { return !matchesStarter(); }
  void addPane();
  void removePane(int index);
  // Each value clamped to 0..1 on its own.
  void setFrac(int index, const FracRect& frac);
  void setSource(int index, std::optional<QString> sourceId);
  void applyStarter(const QString& templateId);
  // The preset to store, or the message that keeps the editor open.
  std::optional<Vi794ScenePreset> save(QString* message) const;
  // The preview's label of a pane (visible sources only).
  QString paneLabel(const LayoutCell& cell, const QList<Vi794Source>& visible) const;

 private:
  QString m_id;
  std::optional<QString> m_starterId;
  QList<LayoutCell> m_cells;
  SlotMap m_slots;
};

}  // namespace brelo::kx204
