#pragma once
// The decoder's presets page (all presets with favourite stars, edit, delete
// and "Add preset" from the scene captured on the scene page) and the preset
// editor (name, 1×1 or 2×2, one source and its settings per window). They
// store through the layout preset store and send nothing to the decoder.
#include <memory>
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QCoroTask>

#include "common/device_driver.h"
#include "data/device_item.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_preset_editor_model.h"

class QVBoxLayout;

namespace brelo {
class PageMessageBar;
}

namespace brelo::remotes {

class VorrinPresetEditorPage : public QDialog {
  Q_OBJECT
 public:
  VorrinPresetEditorPage(const VorrinLayoutPreset& preset, QList<VorrinSourceDraft> sources, QWidget* parent = nullptr);
  VorrinPresetEditorModel& model() { return m_model; }
  const std::optional<VorrinLayoutPreset>& outcome() const { return m_outcome; }
  // The message bar at the editor's bottom, and its text while it shows.
  PageMessageBar* messageBar() const { return m_messageBar; }
  QString message() const;
  void save();
  void rebuild();

  static constexpr int kMessageMs = 4000;

 private:
  VorrinPresetEditorModel m_model;
  QList<VorrinSourceDraft> m_library;
  std::optional<VorrinLayoutPreset> m_outcome;
  QVBoxLayout* m_body;
  PageContext m_context;
  PageMessageBar* m_messageBar;
};

// None for a built-in preset (at once) or when the editor is left without Save.
QCoro::Task<std::optional<VorrinLayoutPreset>> showVorrinPresetEditor(QWidget* parent, VorrinLayoutPreset preset,
                                                                      QList<VorrinSourceDraft> sources);

class VorrinPresetsPage : public QDialog {
  Q_OBJECT
 public:
  VorrinPresetsPage(QList<VorrinPlaylistUri> slotList, VorrinVopos vopos, std::shared_ptr<DeviceItem> item,
                    QList<VorrinSourceDraft> sources, QWidget* parent = nullptr);
  const QList<VorrinLayoutPreset>& customPresets() const { return m_custom; }
  const QStringList& favoriteIds() const { return m_favorites; }
  QList<VorrinLayoutPreset> all() const;
  QWidget* openDialog() const { return m_dialog; }

  void reload();
  QCoro::Task<void> toggleFavorite(VorrinLayoutPreset preset);
  QCoro::Task<void> edit(VorrinLayoutPreset preset);
  // Asks first; only "Delete" goes on.
  QCoro::Task<void> remove(VorrinLayoutPreset preset);
  QCoro::Task<void> addFromCapture();

 Q_SIGNALS:
  // A store change of this page has landed and the list was read again.
  void reloaded();

 private:
  QCoro::Task<void> saveList(QList<VorrinLayoutPreset> presets);
  QCoro::Task<std::optional<QString>> promptName();
  void rebuild();

  QList<VorrinPlaylistUri> m_slots;
  VorrinVopos m_vopos;
  std::shared_ptr<DeviceItem> m_item;
  QList<VorrinSourceDraft> m_sources;
  QList<VorrinLayoutPreset> m_custom;
  QStringList m_favorites;
  QVBoxLayout* m_list;
  QPointer<QWidget> m_dialog;
};

// Completes when the page is closed.
QCoro::Task<void> openVorrinPresetsPage(QWidget* parent, QList<VorrinPlaylistUri> slotList, VorrinVopos vopos,
                                        std::shared_ptr<DeviceItem> item, QList<VorrinSourceDraft> sources);

}  // namespace brelo::remotes
