#pragma once
// The "Canvas Settings" dialog of the layout editor, thin over
// CanvasSettingsForm: nothing reaches the layout before "Save".
#include <optional>

#include "feature/devices/kx7/ui/dialogs/save_dialog.h"
#include <QList>
#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx7/pages/canvas_settings_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;


namespace brelo::kx7 {

class CanvasSettingsDialog : public SaveDialog {
  Q_OBJECT
 public:
  // `page` may be none.
  CanvasSettingsDialog(LayoutModel& layout, OperationPagePtr page, QWidget* parent = nullptr);

  CanvasSettingsForm& form() { return m_form; }
  // True after a successful "Save"; none when left any other way.

  QSlider* zoomSlider() const { return m_zoomSlider; }
  QLabel* zoomValueLabel() const { return m_zoomValue; }
  QCheckBox* freeZoomSwitch() const { return m_freeZoom; }
  QLineEdit* widthField() const { return m_width; }
  QLineEdit* heightField() const { return m_height; }
  QLabel* sizeErrorLabel() const { return m_sizeError; }
  QLabel* sizeHintLabel() const { return m_sizeHint; }
  QCheckBox* canvasModeSwitch() const { return m_mode; }
  QLabel* canvasModeTitle() const { return m_modeTitle; }
  QComboBox* targetChoice() const { return m_target; }
  QPushButton* sizeButton() const { return m_sizeButton; }
  QCheckBox* rulerSwitch() const { return m_ruler; }
  QCheckBox* deviceFrameBox(const QString& targetId) const;
  QToolButton* backButton() const { return m_back; }
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* saveButton() const { return m_save; }



 private:
  void buildBody(QWidget* body);
  void syncFromForm();

  CanvasSettingsForm m_form;
  QSlider* m_zoomSlider = nullptr;
  QLabel* m_zoomValue = nullptr;
  QCheckBox* m_freeZoom = nullptr;
  QLabel* m_sizeHint = nullptr;
  QLineEdit* m_width = nullptr;
  QLineEdit* m_height = nullptr;
  QLabel* m_sizeError = nullptr;
  QLabel* m_modeDescription = nullptr;
  QCheckBox* m_mode = nullptr;
  QLabel* m_modeTitle = nullptr;
  QLabel* m_modeSubtitle = nullptr;
  QComboBox* m_target = nullptr;
  QPushButton* m_sizeButton = nullptr;
  QCheckBox* m_ruler = nullptr;
  QList<QPair<QString, QCheckBox*>> m_frameBoxes;
  QToolButton* m_back = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_save = nullptr;
};

// Window-modal over `context`; true after "Save".
QCoro::Task<std::optional<bool>> showCanvasSettingsDialog(QPointer<QWidget> context, LayoutModel& layout,
                                                          OperationPagePtr page);

}  // namespace brelo::kx7
