#pragma once
// The presets of one scene hub: the list with add, edit and delete, and the
// preset editor (name, canvas, starter layout, panes with frames and
// sources). They store through the device and send nothing.
#include <memory>
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx204/device.h"
#include "feature/devices/kx204/preset_editor_model.h"

class QLabel;
class QLineEdit;

namespace brelo::kx204 {

class PresetEditorSheet : public QDialog {
  Q_OBJECT
 public:
  PresetEditorSheet(const Vi794Canvas& canvas, QList<Vi794Source> sources, const std::optional<Vi794ScenePreset>& existing,
                    QWidget* parent = nullptr);
  PresetEditorModel& model() { return m_model; }
  const std::optional<Vi794ScenePreset>& outcome() const { return m_outcome; }
  QString message() const;
  void save();
  void rebuild();

 private:
  PresetEditorModel m_model;
  QList<Vi794Source> m_visible;
  std::optional<Vi794ScenePreset> m_outcome;
  QWidget* m_body = nullptr;
  QLabel* m_message = nullptr;
};

QCoro::Task<std::optional<Vi794ScenePreset>> showVi794PresetEditor(QWidget* parent, Vi794Canvas canvas,
                                                                  QList<Vi794Source> sources,
                                                                  std::optional<Vi794ScenePreset> existing);

class Vi794PresetsPage : public QDialog {
  Q_OBJECT
 public:
  Vi794PresetsPage(std::shared_ptr<Device> device, QWidget* parent = nullptr);
  const QList<Vi794ScenePreset>& presets() const { return m_presets; }
  QCoro::Task<void> add();
  QCoro::Task<void> edit(Vi794ScenePreset preset);
  // Asks first; only "Delete" goes on.
  QCoro::Task<void> remove(Vi794ScenePreset preset);
  void reload();

 private:
  std::shared_ptr<Device> m_device;
  QList<Vi794ScenePreset> m_presets;
  QWidget* m_body = nullptr;
};

// Completes when the page is closed.
QCoro::Task<void> openVi794PresetsPage(QWidget* parent, std::shared_ptr<Device> device);

}  // namespace brelo::kx204
